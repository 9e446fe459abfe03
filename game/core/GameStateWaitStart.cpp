// The state before the first synchronised frame: keys are ignored.
#include "game/core/GameStateWaitStart.h"

GameStateWaitStart* GameStateWaitStart::GetInstance() {
    static GameStateWaitStart instance;
    return &instance;
}

void GameStateWaitStart::exec(PellumApplication& application, PlayerFrame& frame) {
    (void)application;
    (void)frame;
}
