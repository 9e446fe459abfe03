// The state of a player waiting for the others to be ready: the game starts when all are.
#include "game/core/GameStateWaiting.h"

#include "game/core/DrawInfo.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumScreen.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"

#include <algorithm>

GameStateWaiting* GameStateWaiting::GetInstance() {
    static GameStateWaiting instance;
    return &instance;
}

void GameStateWaiting::exec(PellumApplication& application, PlayerFrame& frame) {
    (void)frame;
    const std::vector<Player*>& roster = application.GetRoster();
    if (std::all_of(roster.begin(), roster.end(), [](const Player* player) { return player->IsReady(); })) {
        application.StartGame();
    }
}

void GameStateWaiting::drawImages(PellumApplication& application, const DrawInfo& info) {
    (void)application;
    if (info.screen != nullptr) {
        info.screen->DrawWaitPicture();
    }
}
