// The game application as the set-up steps see it, and the step objects of the chain.
#pragma once

#include "game/shell/SetupApplication.h"

class CState;
class PellumApplication;

// The process-wide step that runs for `step` (CGameDialog, CConfigSheet, CSessionDialog,
// CPlayerDialog, made on first use); null for kNone. User-interface thread.
CState* SetupStepObject(SetupStep step);

// Frees every step object (the game application's release, on the user-interface thread, before
// the settings and the QApplication go).
void DeleteSetupSteps();

// Passes the steps' calls on to `application` and turns their choice of the next step into the
// chain's next step object. Made by each step's Run for one run; the refresh thread's calls are
// the application's own any-thread operations.
class PellumSetupApplication final : public SetupApplication {
public:
    explicit PellumSetupApplication(PellumApplication& application) : application_(application) {}

    void SetNextStep(SetupStep step) override;
    bool IsLobbyMode() const override;
    DirectPlay& GetDirectPlay() override;
    void SetReplayMode(bool on) override;
    void SetLocalPlay(bool on) override;
    void CreateWordProducer() override;
    void AddReplayLocalPlayer() override;
    void ApplyPlayerSettings() override;
    void StartReplay() override;
    // Hosts under the session name of the settings (GameName).
    void HostSession() override;
    void StartSinglePlay() override;
    void ShowKeyArray() override;
    void StartSession() override;
    void GetPlayerNames(std::vector<std::u16string>& names) override;
    void SendGameInfo() override;
    int GetWordListCrc() const override;
    std::atomic<bool>& RosterChanged() override;
    std::atomic<bool>& SessionInfoChanged() override;

private:
    PellumApplication& application_;
};
