// The settings step of the set-up chain: the settings sheet "設定".
#include "game/program/SettingsStep.h"

#include "game/core/PellumApplication.h"
#include "game/core/SetupFlags.h"
#include "game/program/SheetRunner.h"
#include "game/program/SheetSetupApplication.h"

// Runs the settings sheet and translates the step it chose into the chain's next step. The adapter
// made here records that choice during the run and is read once the sheet returns; if the sheet
// sets no step, the chain ends with the sheet's own result.
bool SettingsStep::Run(PellumApplication& application) {
    SheetSetupApplication sheetApplication(application);
    const bool agreed =
        SheetRunner::Run(sheetApplication, SetupFlags::host, SetupFlags::replay, SetupFlags::localPlay);
    switch (sheetApplication.GetNextStep()) {
    case SetupStep::kGameDialog:
        application.SetNextStep(gameMode_);
        return agreed;
    case SetupStep::kConfigSheet:
        application.SetNextStep(this);
        return agreed;
    case SetupStep::kSessionDialog:
    case SetupStep::kPlayerDialog:
        // The set-up ends with false here, even when the sheet returned true.
        application.SetNextStep(nullptr);
        return false;
    case SetupStep::kNone:
        break;
    }
    application.SetNextStep(nullptr);
    return agreed;
}
