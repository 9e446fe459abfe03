// The state of a player who chose to start a game and waits for the others.
#pragma once

#include "game/core/GameState.h"

// Starts the game once every player of the roster is ready; keys are ignored.
class GameStateWaiting final : public GameState {
public:
    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateWaiting* GetInstance();

    void exec(PellumApplication& application, PlayerFrame& frame) override;
    // The "Wait" picture and the panel frames.
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    std::u16string name() const override { return u"Waiting"; }

private:
    GameStateWaiting() : GameState(GameStateKind::Waiting) {}
};
