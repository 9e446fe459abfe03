// The state while the next word is decided: keys are ignored.
#include "game/core/GameStateWaitWord.h"

GameStateWaitWord* GameStateWaitWord::GetInstance() {
    static GameStateWaitWord instance;
    return &instance;
}

void GameStateWaitWord::exec(PellumApplication& application, PlayerFrame& frame) {
    (void)application;
    (void)frame;
}
