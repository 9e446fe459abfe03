// The state before the round: every operation does nothing.
#include "game/core/GameStateNotStart.h"

// Keeps one shared state whose drawing and key handling leave the application, the picture and the
// frame untouched, so nothing in this state moves a player on.
GameStateNotStart* GameStateNotStart::GetInstance() {
    static GameStateNotStart instance;
    return &instance;
}

void GameStateNotStart::drawText(PellumApplication& application, const DrawInfo& info) {
    (void)application;
    (void)info;
}

void GameStateNotStart::drawImages(PellumApplication& application, const DrawInfo& info) {
    (void)application;
    (void)info;
}

void GameStateNotStart::exec(PellumApplication& application, PlayerFrame& frame) {
    (void)application;
    (void)frame;
}
