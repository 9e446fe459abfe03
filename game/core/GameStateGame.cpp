// Per-key scoring: successes, misses, completed words by the rule, retiring.
#include "game/core/GameStateGame.h"

#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "game/core/DrawInfo.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PellumScreen.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"
#include "game/core/StateKeys.h"
#include "platform/LogWriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Points are summed in 64 bits and held within int, whatever a host's rule holds.
int HoldToInt(std::int64_t value) {
    // The clamp runs on 64-bit values before the cast, so the cast keeps the number it is given:
    // 2147483650 becomes 2147483647 instead of wrapping to a negative value.
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

GameStateGame* GameStateGame::GetInstance() {
    static GameStateGame instance;
    return &instance;
}

// Takes the keys in order and lets InputKeyLocked judge each one except Esc. Its answer and
// IsWordComplete give four cases: accepted with the word unfinished, accepted and finished,
// refused before the end, and refused after it, which costs nothing. The caller learns the outcome
// through frame.retire and frame.wordCompleted.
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
            // The loop goes on after the request, so keys that follow Esc in the same frame are
            // still scored.
            frame.retire = true;
            continue;
        }
        if (application.InputKeyLocked(player, code)) {
            LOG_LINE(kLogDetail, u"Application: プレイヤー[" + name + u"] 1 文字成功");
            if (!player.IsWordComplete()) {
                continue;
            }
            {
                // Completion, points and the others' shares change under one hold of the lock, so
                // the draw thread cannot see a completed word with the old points.
                NamedLockGuard draw(application.GetDrawLock(), __FILE__);
                player.CompleteWord();
                // finishers_ still counts those who were faster, so the first player reads place
                // 0; it must be raised only after this line. With 100 points held, 10 for the
                // place and a bonus of 5, a target of 110 gives 110, not 115.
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
                        // Multiplied before the division so the fraction is not lost: 10 points
                        // with 3 of 8 characters typed give 30 / 8 = 3. The guide is not empty
                        // here, so the divisor is at least 1.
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
            // The subtraction does not stop at zero: 3 points less a penalty of 5 is passed on as
            // -2.
            player.SetPoint(HoldToInt(std::int64_t{player.GetPoint()} - rule.missPenalty));
        }
    }
    // Tested on each frame, with or without keys, and with >= so that a roster that has shrunk
    // since the last completion also ends the word: a count of 2 is enough once two players
    // remain.
    if (finishers_ >= static_cast<int>(application.GetRoster().size())) {
        frame.wordCompleted = true;
        finishers_ = 0;
    }
}

void GameStateGame::drawText(PellumApplication& application, const DrawInfo& info) {
    const Player* local = application.GetLocalPlayer();
    if (info.dc == nullptr || local == nullptr) {
        return;
    }
    platform::SurfaceDC& dc = *info.dc;
    const Color white(255, 255, 255);
    {
        PellumScreen::FontScope font(dc, PellumFont::kWord);
        const int width = PellumScreen::TextWidth(dc, info.wordText);
        PellumScreen::DrawShadowText(dc, white, (PellumScreen::kWidth - width) / 2, 90, info.wordText);
    }
    PellumScreen::FontScope font(dc, PellumFont::kProgress);
    // The local player's line follows the keyboard through the mirror, except when a replay is
    // only watched: then it shows the recorded player's own values like every other line.
    const bool mirrored = !info.replay || PellumConfig::GetInstance()->replayLocal;
    // The local player is put first and skipped in the loop, so its line stays at y 122 whatever
    // its place in the roster; the others follow 22 lower each.
    std::vector<const Player*> lines{local};
    for (const Player* player : application.GetRoster()) {
        if (player != local) {
            lines.push_back(player);
        }
    }
    const auto flag = [](const std::map<const Player*, bool>& flags, const Player* player) {
        const auto found = flags.find(player);
        return found != flags.end() && found->second;
    };
    int y = 122;
    for (const Player* player : lines) {
        std::u16string guide;
        int cursor = 0;
        bool missed = false;
        if (player == local && mirrored) {
            guide = info.mirrorGuide;
            cursor = info.mirrorCursor;
            missed = info.mirrorMissed;
        } else {
            if (const auto found = info.guides.find(player); found != info.guides.end()) {
                guide = found->second.first;
                cursor = found->second.second;
            }
            missed = flag(info.missed, player);
        }
        const bool grey = flag(info.retired, player) || flag(info.wordGiven, player);
        const Color colour = grey ? PellumScreen::kGrey : player->GetColor();
        // The cursor is held to the guide's length because substr throws when the start lies
        // beyond the end; a player without a guide gets length 0 and an empty rest.
        const std::size_t typedLength = static_cast<std::size_t>(std::clamp<int>(cursor, 0, guide.size()));
        const std::u16string rest = guide.substr(typedLength);
        // The whole guide is centred; the typed part is left out, so the rest keeps its place.
        const int typedWidth = PellumScreen::TextWidth(dc, guide.substr(0, typedLength));
        const int restWidth = PellumScreen::TextWidth(dc, rest);
        // With a screen 640 wide, 40 of typed text and 60 of rest, x is 40 + 540 / 2 = 310: the
        // whole guide would start at 270, and the rest begins where it would stand in it.
        const int x = typedWidth + (PellumScreen::kWidth - typedWidth - restWidth) / 2;
        PellumScreen::DrawPlainText(dc, colour, x, y, rest);
        if (missed && !rest.empty()) {
            PellumScreen::DrawPlainText(dc, white, x, y, rest.substr(0, 1));
        }
        y += 22;
    }
}

void GameStateGame::drawImages(PellumApplication& application, const DrawInfo& info) {
    (void)application;
    if (info.screen != nullptr) {
        info.screen->DrawPanelFrames();
    }
}
