// The game application as the settings sheet sees it while the sheet stands on its own step
// interface.
#pragma once

#include "game/shell/SetupApplication.h"

class PellumApplication;

// Passes the sheet's calls on to the game application and keeps the step the sheet chose, which
// the program's own step then turns into the engine's next step. Main window's thread, for one
// run of the sheet.
class SheetSetupApplication final : public SetupApplication {
public:
    explicit SheetSetupApplication(PellumApplication& application) : application_(application) {}

    void SetNextStep(SetupStep step) override { next_ = step; }
    bool IsLobbyMode() const override;
    DirectPlay& GetDirectPlay() override;
    void CreateWordProducer() override;
    void AddReplayLocalPlayer() override;
    void ApplyPlayerSettings() override;
    void StartReplay() override;
    // Hosts under the session name of the settings (GameName).
    void HostSession() override;
    void StartSinglePlay() override;
    void ShowKeyArray() override;

    SetupStep GetNextStep() const { return next_; }

private:
    PellumApplication& application_;
    SetupStep next_ = SetupStep::kNone;
};
