// The state of a player while the next word is being decided.
#pragma once

#include "game/core/GameState.h"

// Keys are ignored; the word decision moves the player on.
class GameStateWaitWord final : public GameState {
public:
    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateWaitWord* GetInstance();

    void exec(PellumApplication& application, PlayerFrame& frame) override;
    // The "Wait" picture and the panel frames.
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    std::u16string name() const override { return u"Wait"; }

private:
    GameStateWaitWord() : GameState(GameStateKind::WaitWord) {}
};
