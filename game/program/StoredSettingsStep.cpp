// The settings step while the program has no settings sheet: the stored settings as they are.
#include "game/program/StoredSettingsStep.h"

#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/SetupFlags.h"

bool StoredSettingsStep::Run(PellumApplication& application) {
    application.SetNextStep(nullptr);
    application.CreateWordProducer();
    if (SetupFlags::replay) {
        if (PellumConfig::GetInstance()->replayLocal) {
            application.AddReplayLocalPlayer();
            application.ApplyPlayerSettings();
        }
        application.StartReplay();
        return true;
    }
    if (!SetupFlags::localPlay) {
        return false;
    }
    application.HostSession(PellumConfig::GetInstance()->GetGameName());
    application.StartSinglePlay();
    application.ApplyPlayerSettings();
    application.ShowKeyArray();
    return true;
}
