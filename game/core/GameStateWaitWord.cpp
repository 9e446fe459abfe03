// The state while the next word is decided: keys are ignored.
#include "game/core/GameStateWaitWord.h"

#include "game/core/DrawInfo.h"
#include "game/core/PellumScreen.h"

GameStateWaitWord* GameStateWaitWord::GetInstance() {
    static GameStateWaitWord instance;
    return &instance;
}

void GameStateWaitWord::exec(PellumApplication& application, PlayerFrame& frame) {
    (void)application;
    (void)frame;
}

void GameStateWaitWord::drawImages(PellumApplication& application, const DrawInfo& info) {
    (void)application;
    if (info.screen != nullptr) {
        info.screen->DrawWaitPicture();
    }
}
