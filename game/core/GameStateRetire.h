// The state of a player who gave up: its keys are only logged until the game ends.
#pragma once

#include "game/core/GameState.h"

class GameStateRetire final : public GameState {
public:
    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateRetire* GetInstance();

    void exec(PellumApplication& application, PlayerFrame& frame) override;
    // The play screen, as GameStateGame draws it.
    void drawText(PellumApplication& application, const DrawInfo& info) override;
    // The play screen's pictures, as GameStateGame draws them.
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    std::u16string name() const override { return u"Retired"; }

private:
    GameStateRetire() : GameState(GameStateKind::Retire) {}
};
