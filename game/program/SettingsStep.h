// The settings step of the set-up chain: the settings sheet "設定".
#pragma once

#include "game/core/CState.h"

// Runs the sheet with the set-up flags of the start mode or the game-mode step; the sheet's
// choice of what follows becomes the chain's next step: none (single play or a replay starts),
// the game-mode step (cancel), or, for network play, the session search or the player list,
// which this program does not have yet: the set-up then ends there (false). Main window's thread;
// what the sheet throws leaves it.
class SettingsStep final : public CState {
public:
    // `gameMode`: the step that cancel goes back to.
    void SetGameModeStep(CState* gameMode) { gameMode_ = gameMode; }

    bool Run(PellumApplication& application) override;

private:
    CState* gameMode_ = nullptr;
};
