// The result table after a game: Enter or Esc goes back to the title.
#pragma once

#include "game/core/GameState.h"

// The frame's player returns to the title on Enter or Esc.
class GameStateResult final : public GameState {
public:
    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateResult* GetInstance();

    void exec(PellumApplication& application, PlayerFrame& frame) override;
    std::u16string name() const override { return u"Result"; }

private:
    GameStateResult() : GameState(GameStateKind::Result) {}
};
