// The first step of the set-up chain while the program has no game-mode dialog: single play.
#pragma once

#include "game/core/CState.h"

// Chooses single play as the game-mode dialog's OK with its first mode does: the host flag and
// the local-play flag on, the replay flag and the application's replay mode off, the
// application's local play on; the step that follows is `next` (the settings step). Run again
// (the settings were cancelled, which goes back to the game mode) it ends the set-up as the
// dialog's "終了" does, so that cancelling the settings ends the program. Main window's thread.
class GameModeStep final : public CState {
public:
    explicit GameModeStep(CState* next) : next_(next) {}

    bool Run(PellumApplication& application) override;

private:
    CState* next_;
    bool ran_ = false;
};
