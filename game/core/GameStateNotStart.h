// The state of a player before the round has started: it shows nothing and ignores its keys.
#pragma once

#include "game/core/GameState.h"

class GameStateNotStart final : public GameState {
public:
    // The one instance, made at the first call (safe from any thread) and kept to the end of the
    // run.
    static GameStateNotStart* GetInstance();

    void drawText(PellumApplication& application, const DrawInfo& info) override;
    void drawImages(PellumApplication& application, const DrawInfo& info) override;
    void exec(PellumApplication& application, PlayerFrame& frame) override;
    std::u16string name() const override { return u"Not Start"; }

private:
    GameStateNotStart() : GameState(GameStateKind::NotStart) {}
};
