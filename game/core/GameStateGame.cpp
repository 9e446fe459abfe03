// Per-key scoring: successes, misses, completed words by the rule, retiring.
#include "game/core/GameStateGame.h"

#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"
#include "game/core/StateKeys.h"
#include "platform/LogWriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Points are summed in 64 bits and held within int, whatever a host's rule holds.
int HoldToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

GameStateGame* GameStateGame::GetInstance() {
    static GameStateGame instance;
    return &instance;
}

void GameStateGame::exec(PellumApplication& application, PlayerFrame& frame) {
    Player& player = *frame.player;
    const Rule& rule = PellumConfig::GetInstance()->rule;
    const Player* local = application.GetLocalPlayer();
    const std::u16string localName = local != nullptr ? local->GetName() : std::u16string();
    const std::u16string name = player.GetName();
    for (KeyCode code : frame.codes) {
        LOG_LINE(kLogDetail, localName + u":入力[" + IntToString(code) + u"]");
        if (code == StateKeys::kEsc) {
            LOG_LINE(kLogStep, u"Application: プレイヤー[" + name + u"] 終了");
            frame.retire = true;
            continue;
        }
        if (application.InputKeyLocked(player, code)) {
            LOG_LINE(kLogDetail, u"Application: プレイヤー[" + name + u"] 1 文字成功");
            if (!player.IsWordComplete()) {
                continue;
            }
            {
                NamedLockGuard draw(application.GetDrawLock(), __FILE__);
                player.CompleteWord();
                std::int64_t points = std::int64_t{rule.GetPlacePoints(finishers_)} + player.GetPoint();
                if (player.IsCleanWord()) {
                    points += rule.noMissBonus;
                }
                player.SetPoint(HoldToInt(std::min<std::int64_t>(points, rule.targetScore)));
                if (rule.perWordMode == 0 && rule.partialPoints) {
                    // The others' share of the first place's points, by the part of their guide
                    // they typed; a player without a word (an empty guide) gets nothing.
                    for (Player* other : application.GetRoster()) {
                        if (other == &player) {
                            continue;
                        }
                        int cursor = 0;
                        const std::u16string guide = other->GetGuide(cursor);
                        if (guide.empty()) {
                            continue;
                        }
                        const std::int64_t share = std::int64_t{rule.GetPlacePoints(0)} * cursor /
                                                   static_cast<std::int64_t>(guide.size());
                        other->SetPoint(
                            HoldToInt(std::min<std::int64_t>(rule.targetScore, other->GetPoint() + share)));
                    }
                }
            }
            ++finishers_;
            if (rule.perWordMode == 0) {
                frame.wordCompleted = true;
                finishers_ = 0;
            }
        } else if (!player.IsWordComplete()) {
            LOG_LINE(kLogStep, u"Application: プレイヤー[" + name + u"] 1 文字ミス");
            NamedLockGuard draw(application.GetDrawLock(), __FILE__);
            player.SetPoint(HoldToInt(std::int64_t{player.GetPoint()} - rule.missPenalty));
        }
    }
    if (finishers_ >= static_cast<int>(application.GetRoster().size())) {
        frame.wordCompleted = true;
        finishers_ = 0;
    }
}
