// The lock-step frame: this peer's inputs sent, the wait for every player's frame, each player's
// state run on its frame, and the winner and all-retired decisions.
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateNotStart.h"
#include "game/core/GameStateRetire.h"
#include "game/core/GameStateTitle.h"
#include "game/core/GameStateWaitStart.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PlayerCPU.h"
#include "game/core/PlayerFrame.h"
#include "game/core/PlayerLocal.h"
#include "platform/LogWriter.h"

#include <algorithm>
#include <set>

void PellumApplication::Exec(std::int32_t frames) {
    (void)frames; // one lock-step frame per call, whatever time passed
    {
        NamedLockGuard exec(execLock_, __FILE__);
        if (localPlayer_ == nullptr || localPlayer_->GetState() == GameStateNotStart::GetInstance()) {
            return;
        }
    }
    SendActions();

    // Wait until every player's frame is known; the local key feedback goes on meanwhile.
    execLock_.Enter(__FILE__);
    for (;;) {
        const std::uint64_t seen = ArrivalCount();
        if (localPlayer_ == nullptr) {
            execLock_.Leave(__FILE__);
            return;
        }
        bool ready = true;
        for (Player* player : roster_) {
            NamedLockGuard input(inputLock_, __FILE__);
            ready = ready && player->HasActions();
        }
        RunMirrorKeys();
        if (ready) {
            break;
        }
        execLock_.Leave(__FILE__);
        if (IsQuitting()) {
            return;
        }
        WaitForMessage(seen);
        if (IsQuitting()) {
            return;
        }
        execLock_.Enter(__FILE__);
    }
    {
        NamedLockGuard exec(execLock_, __FILE__);
        execLock_.Leave(__FILE__); // the guard holds it from here on
        execInFrame_ = true;
        RunFrame();
        execInFrame_ = false;
    }
    // The waits (the replay thread's for this frame among them) are woken once "Exec" is free,
    // so that a woken thread does not at once sleep again on the lock.
    ++frameNumber_;
    WakeWaiters();
}

void PellumApplication::RunFrame() {
    const std::u16string localName = localPlayer_->GetName();
    if (localPlayer_->GetState() == GameStateWaitStart::GetInstance()) {
        // The first synchronised frame.
        LOG_LINE(kLogDetail, localName + u":同期処理開始");
        for (Player* player : roster_) {
            player->StartMessageClock();
        }
        const std::vector<Player*> players = roster_;
        for (Player* player : players) {
            ChangeState(GameStateTitle::GetInstance(), player);
            PlaySound(u"Bgm", true);
        }
        UpdateLevel();
        SendPlayerInfo();
    }
    const std::u16string frameText = IntToString(frameNumber_.load());
    LOG_LINE(kLogDetail, localName + u":フレーム[" + frameText + u"]開始");

    // Each player's frame, in roster order. A state may wait for the next word with "Exec"
    // released, so the players are taken by id from the roster as it is at their turn.
    std::vector<int> ids;
    for (const Player* player : roster_) {
        ids.push_back(player->GetId());
    }
    bool wordCompleted = false;
    std::set<int> retiring;
    for (int id : ids) {
        Player* player = FindPlayer(id);
        if (player == nullptr) {
            continue;
        }
        const std::u16string label = localName + u":プレイヤー[" + player->GetName() + u"] フレーム[" +
                                     IntToString(player->GetFrame()) + u"]";
        LOG_LINE(kLogStep, label + u"処理開始");
        PlayerFrame frame;
        frame.player = player;
        frame.replay = replayMode_;
        const bool runs = RunPlayerFrame(*player, frame);
        if (runs && frame.wordCompleted && !IsPlayAlong(player)) {
            wordCompleted = true;
        }
        if (runs && frame.retire) {
            retiring.insert(id);
        }
        LOG_LINE(kLogStep, label + u"処理終了");
    }
    for (int id : retiring) {
        if (Player* player = FindPlayer(id)) {
            ChangeState(GameStateRetire::GetInstance(), player);
        }
    }

    bool allRetired = true;
    const bool localRetired = localPlayer_ != nullptr && localPlayer_->IsRetired();
    for (Player* player : roster_) {
        if (player->GetState() != GameStateRetire::GetInstance() && !IsPlayAlong(player)) {
            allRetired = false;
        }
        if (localRetired) {
            if (auto* cpu = dynamic_cast<PlayerCPU*>(player)) {
                cpu->RequestRetire();
            }
        }
    }

    if (allRetired) {
        NextWord(false);
        GameOver(nullptr);
    } else if (wordCompleted) {
        const int target = PellumConfig::GetInstance()->rule.targetScore;
        Player* winner = nullptr;
        for (Player* player : roster_) {
            // The last in roster order wins when several reach the target together.
            if (player->GetPoint() >= target && !IsPlayAlong(player)) {
                winner = player;
            }
        }
        PlaySound(u"Ok", false);
        if (winner != nullptr) {
            NextWord(false);
            GameOver(winner);
        } else {
            NextWord(true);
        }
    }
    LOG_LINE(kLogDetail, (localPlayer_ != nullptr ? localPlayer_->GetName() : localName) + u":フレーム[" +
                             frameText + u"]終了");
}

bool PellumApplication::RunPlayerFrame(Player& player, PlayerFrame& frame) {
    {
        NamedLockGuard input(inputLock_, __FILE__);
        if (!player.HasActions()) {
            // A player that joined while another player's state waited has no frame yet.
            return false;
        }
        player.TakeActions(frame.codes);
    }
    LOG_LINE(kLogDetail, u"Application: プレイヤー[" + IntToString(player.GetId()) + u"] Action 取得終了");
    player.GetState()->exec(*this, frame);
    return true;
}

void PellumApplication::RunMirrorKeys() {
    std::vector<KeyCode> codes;
    {
        NamedLockGuard input(inputLock_, __FILE__);
        while (mirror_.HasActions()) {
            mirror_.TakeActions(codes);
        }
    }
    if (codes.empty() || localPlayer_ == nullptr) {
        return;
    }
    const GameState* state = localPlayer_->GetState();
    const bool retired = state == GameStateRetire::GetInstance();
    if (state != GameStateGame::GetInstance() && !retired) {
        return;
    }
    auto* local = dynamic_cast<PlayerLocal*>(localPlayer_);
    const std::u16string name = localPlayer_->GetName();
    for (KeyCode code : codes) {
        LOG_LINE(kLogDetail, name + u":Pre入力[" + IntToString(code) + u"]");
        if (local != nullptr) {
            local->StartTimer(); // nothing while it runs
        }
        if (code == 1 || retired) {
            continue;
        }
        bool accepted = false;
        bool refused = false;
        {
            NamedLockGuard draw(drawLock_, __FILE__);
            int cursor = 0;
            (void)mirror_.GetGuide(cursor);
            if (!mirror_.IsWordComplete()) {
                accepted = mirror_.InputKey(code);
                if (accepted && mirror_.IsWordComplete() && local != nullptr) {
                    local->MarkCompletion();
                }
                refused = !accepted && !mirror_.IsWordComplete();
            }
        }
        if (accepted) {
            PlaySound(u"Type", false);
        } else if (refused) {
            PlaySound(u"Miss", false);
        }
    }
}
