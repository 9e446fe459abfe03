// The state before the first synchronised frame: keys are ignored.
#include "game/core/GameStateWaitStart.h"

#include "game/core/DrawInfo.h"
#include "game/core/PellumScreen.h"

// Leaves the player and the application untouched in exec, so nothing here ever ends the state.
// Drawing only asks for the wait picture, and is skipped when the draw info has no screen.
GameStateWaitStart* GameStateWaitStart::GetInstance() {
    static GameStateWaitStart instance;
    return &instance;
}

void GameStateWaitStart::exec(PellumApplication& application, PlayerFrame& frame) {
    (void)application;
    (void)frame;
}

void GameStateWaitStart::drawImages(PellumApplication& application, const DrawInfo& info) {
    (void)application;
    if (info.screen != nullptr) {
        info.screen->DrawWaitPicture();
    }
}
