// The state of every player from the end of the set-up until the first frame that every player's input
// reaches.
#pragma once

#include "game/core/GameState.h"

// Keys are ignored; the exec frame moves every player on to the title at the first synchronised frame.
class GameStateWaitStart final : public GameState {
public:
    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateWaitStart* GetInstance();

    void exec(PellumApplication& application, PlayerFrame& frame) override;
    // The "Wait" picture and the panel frames.
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    std::u16string name() const override { return u"Starting"; }

private:
    GameStateWaitStart() : GameState(GameStateKind::WaitStart) {}
};
