// The title menu's keys: Up and Down move the selection, Enter starts, opens the ranking or ends.
#include "game/core/GameStateTitle.h"

#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/StringHelper.h"
#include "game/core/DrawInfo.h"
#include "game/core/GameStateRanking.h"
#include "game/core/GameStateWaiting.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PellumScreen.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"
#include "game/core/StateKeys.h"
#include "platform/LogWriter.h"

#include <algorithm>

// Runs a three-entry menu with a separate selection for each player, kept in positions_. exec
// moves the selection or acts on the entry it stands on, and after the last key decides whether a
// start request begins the game or sends the player to wait for the others. drawImages shows the
// local player's selection alone. The selections change in exec and are read for drawing, so both
// sides need the draw lock.
GameStateTitle* GameStateTitle::GetInstance() {
    static GameStateTitle instance;
    return &instance;
}

// The order is part of the logic: an entry's index is compared with kStartEntry, kRankingEntry and
// kExitEntry and also gives its place on the screen.
GameStateTitle::GameStateTitle()
    : GameState(GameStateKind::Title), entries_{u"StartMenu", u"RankingMenu", u"ExitMenu"} {}

// Inserts 0 for a player seen for the first time, so even a plain query can change the map and
// must be made under the lock.
int GameStateTitle::GetMenuPosition(const Player* player) {
    return positions_.try_emplace(player, 0).first->second;
}

void GameStateTitle::exec(PellumApplication& application, PlayerFrame& frame) {
    Player* player = frame.player;
    const bool local = player == application.GetLocalPlayer();
    const int last = static_cast<int>(entries_.size()) - 1;
    bool startRequested = false;
    for (KeyCode code : frame.codes) {
        int position = 0;
        {
            NamedLockGuard draw(application.GetDrawLock(), __FILE__);
            // Read again for each key, so Down followed by Enter in one frame acts on the new
            // entry.
            position = GetMenuPosition(player);
        }
        if (code == StateKeys::kEnter) {
            if (position == kStartEntry) {
                {
                    NamedLockGuard draw(application.GetDrawLock(), __FILE__);
                    player->SetReady(true);
                }
                LOG_LINE(kLogStep, u"Application: プレイヤー[" + IntToString(player->GetId()) + u"] ok.");
                startRequested = true;
                LOG_LINE(kLogStep, u"Application: 待機モード");
            } else if (position == kRankingEntry) {
                if (local) {
                    application.PlaySound(u"Click", false);
                }
                application.ChangeState(GameStateRanking::GetInstance(), player);
            } else if (position == kExitEntry && local) {
                application.RequestQuit();
            }
        } else if (code == StateKeys::kUp || code == StateKeys::kDown) {
            if (local) {
                application.PlaySound(u"Click", false);
            }
            // Wraps at both ends: with last = 2, Up from 0 gives 2 and Down from 2 gives 0.
            const int moved = code == StateKeys::kUp ? (position < 1 ? last : position - 1)
                                                     : (position < last ? position + 1 : 0);
            NamedLockGuard draw(application.GetDrawLock(), __FILE__);
            positions_[player] = moved;
        } else if (code == StateKeys::kEsc && local) {
            application.RequestQuit();
            break;
        }
    }
    if (!startRequested) {
        return;
    }
    Player* localPlayer = application.GetLocalPlayer();
    if (application.IsReplayMode() && PellumConfig::GetInstance()->replayLocal && localPlayer != nullptr) {
        {
            NamedLockGuard draw(application.GetDrawLock(), __FILE__);
            // Comes before the roster test below; otherwise a local player in the roster who is
            // still unready would keep the replay from starting.
            localPlayer->SetReady(true);
        }
        application.ChangeState(GameStateWaiting::GetInstance(), localPlayer);
    }
    const std::vector<Player*>& roster = application.GetRoster();
    // The last player to become ready starts the game at once instead of being sent to the waiting
    // state.
    if (std::all_of(roster.begin(), roster.end(), [](const Player* p) { return p->IsReady(); })) {
        application.StartGame();
    } else {
        application.ChangeState(GameStateWaiting::GetInstance(), player);
    }
}

void GameStateTitle::drawImages(PellumApplication& application, const DrawInfo& info) {
    PellumScreen* screen = info.screen;
    const Player* local = application.GetLocalPlayer();
    if (screen == nullptr || local == nullptr) {
        return;
    }
    const int position = GetMenuPosition(local);
    screen->DrawPicture(u"GameName", 60, 70, 512, 76);
    screen->DrawPicture(u"CopyRight", 100, 448, 529, 18);
    // Position 1 puts the bar at 224, inside its label's span of 189 to 250.
    screen->DrawPicture(u"MenuBar", 212, 170 + 54 * position, 188, 20);
    // Each entry is drawn over the bar, which thus sits under the selected entry's label.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        screen->DrawPicture(entries_[i], 210, 135 + 54 * static_cast<int>(i), 202, 62);
    }
    screen->DrawPanelFrames();
}
