// The countdown: whole seconds from its start, then play.
#include "game/core/GameStateCount.h"

#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "game/core/DrawInfo.h"
#include "game/core/GameStateGame.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumScreen.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"

#include <algorithm>

namespace {

// The seconds the countdown lasts.
constexpr int kCountSeconds = 3;

} // namespace

GameStateCount* GameStateCount::GetInstance() {
    static GameStateCount instance;
    return &instance;
}

// Inserts -1 for a player not seen before, so even this lookup can change the map; callers hold
// "Draw".
int GameStateCount::GetLastSecond(const Player* player) {
    return lastSecond_.try_emplace(player, -1).first->second;
}

// The clock is shared by the whole roster. The reset to -1 differs from elapsed second 0, so each
// player's first frame counts as a new second.
void GameStateCount::Start(PellumApplication& application) {
    NamedLockGuard draw(application.GetDrawLock(), __FILE__);
    startTime_ = application.GetClock().Now();
    currentTime_ = startTime_;
    for (const Player* player : application.GetRoster()) {
        lastSecond_[player] = -1;
    }
}

void GameStateCount::exec(PellumApplication& application, PlayerFrame& frame) {
    Player* player = frame.player;
    const bool local = player == application.GetLocalPlayer();
    bool toGame = false;
    bool announce = false;
    {
        NamedLockGuard draw(application.GetDrawLock(), __FILE__);
        currentTime_ = application.GetClock().Now();
        // Unsigned difference: right across the clock's wrap.
        const int seconds = static_cast<int>((currentTime_ - startTime_) / 1000);
        // Acts once per player and second: at 999 ms seconds is still 0 and nothing happens, at
        // 1000 ms it becomes 1 and is announced.
        if (!running_ || seconds != GetLastSecond(player)) {
            running_ = true;
            int& last = lastSecond_[player];
            last = seconds;
            // A turbo replay skips the wait: the stored second jumps to 3 on the first pass.
            if (application.IsReplayMode() && application.IsTurbo()) {
                last = kCountSeconds;
            }
            if (last >= kCountSeconds) {
                toGame = true;
                running_ = false;
            } else {
                announce = true;
            }
        }
    }
    // Carried out from the flags after the block, so "Draw" is not held here during the state
    // change or the sounds.
    if (toGame) {
        application.ChangeState(GameStateGame::GetInstance(), player);
        if (local) {
            application.PlaySound(u"Start", false);
        }
    } else if (announce && local) {
        application.PlaySound(u"Count", false);
    }
    // Runs every frame, during the countdown too, so the game state gets this player's frame
    // before play begins.
    GameStateGame::GetInstance()->exec(application, frame);
}

// Draws nothing; it only makes sure the local player has an entry.
void GameStateCount::drawText(PellumApplication& application, const DrawInfo& info) {
    (void)info;
    if (const Player* local = application.GetLocalPlayer()) {
        GetLastSecond(local);
    }
}

// The clamp turns -1 (3 + 1 = 4) into 3 and a finished count (3 - 3 = 0) into 1, so only Count1 to
// Count3 are requested.
void GameStateCount::drawImages(PellumApplication& application, const DrawInfo& info) {
    const Player* local = application.GetLocalPlayer();
    if (info.screen == nullptr || local == nullptr) {
        return;
    }
    // Seconds left: 3 before the first announcement, then 2 and 1.
    const int left = std::clamp(kCountSeconds - GetLastSecond(local), 1, kCountSeconds);
    info.screen->DrawPicture(u"Count" + IntToString(left), 290, 163, 60, 60);
    info.screen->DrawPanelFrames();
}
