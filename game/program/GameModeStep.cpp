// The first step of the set-up chain while the program has no game-mode dialog: single play.
#include "game/program/GameModeStep.h"

#include "game/core/PellumApplication.h"
#include "game/core/SetupFlags.h"

bool GameModeStep::Run(PellumApplication& application) {
    if (ran_) {
        application.SetNextStep(nullptr);
        return false;
    }
    ran_ = true;
    SetupFlags::host = true;
    SetupFlags::replay = false;
    SetupFlags::localPlay = true;
    application.SetReplayMode(false);
    application.SetLocalPlay(true);
    application.SetNextStep(next_);
    return true;
}
