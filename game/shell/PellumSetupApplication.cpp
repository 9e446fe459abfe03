// The game application as the set-up steps see it, and the step objects of the chain.
#include "game/shell/PellumSetupApplication.h"

#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/shell/CConfigSheet.h"
#include "game/shell/CGameDialog.h"
#include "game/shell/CPlayerDialog.h"
#include "game/shell/CSessionDialog.h"

// Connects the set-up steps to the game: SetupStep values become step objects, and calls on
// PellumSetupApplication go on to the PellumApplication it refers to. A step picks its successor
// through SetNextStep, which looks up the object and hands it over. The adapter holds nothing but
// that reference, so the application must outlive it.
CState* SetupStepObject(SetupStep step) {
    switch (step) {
    case SetupStep::kGameDialog:
        return CGameDialog::GetInstance();
    case SetupStep::kConfigSheet:
        return CConfigSheet::GetInstance();
    case SetupStep::kSessionDialog:
        return CSessionDialog::GetInstance();
    case SetupStep::kPlayerDialog:
        return CPlayerDialog::GetInstance();
    // Named instead of covered by a default label, so that a compiler can warn about a new step
    // without a case.
    case SetupStep::kNone:
        break;
    }
    return nullptr;
}

// Pointers got from SetupStepObject must not be used after this.
void DeleteSetupSteps() {
    CPlayerDialog::DeleteInstance();
    CSessionDialog::DeleteInstance();
    CConfigSheet::DeleteInstance();
    CGameDialog::DeleteInstance();
}

void PellumSetupApplication::SetNextStep(SetupStep step) {
    // For kNone this passes null, which ends the chain.
    application_.SetNextStep(SetupStepObject(step));
}

bool PellumSetupApplication::IsLobbyMode() const {
    return application_.IsLobbyMode();
}

DirectPlay& PellumSetupApplication::GetDirectPlay() {
    // The application itself, seen as its DirectPlay part, so changes made through the reference
    // reach the game.
    return application_;
}

void PellumSetupApplication::SetReplayMode(bool on) {
    application_.SetReplayMode(on);
}

void PellumSetupApplication::SetLocalPlay(bool on) {
    application_.SetLocalPlay(on);
}

void PellumSetupApplication::CreateWordProducer() {
    application_.CreateWordProducer();
}

void PellumSetupApplication::AddReplayLocalPlayer() {
    application_.AddReplayLocalPlayer();
}

void PellumSetupApplication::ApplyPlayerSettings() {
    application_.ApplyPlayerSettings();
}

void PellumSetupApplication::StartReplay() {
    application_.StartReplay();
}

void PellumSetupApplication::HostSession() {
    // The name is read at the moment of hosting, so what an earlier step stored in the settings
    // counts.
    application_.HostSession(PellumConfig::GetInstance()->GetGameName());
}

void PellumSetupApplication::StartSinglePlay() {
    application_.StartSinglePlay();
}

void PellumSetupApplication::ShowKeyArray() {
    application_.ShowKeyArray();
}

void PellumSetupApplication::StartSession() {
    application_.StartSession();
}

void PellumSetupApplication::GetPlayerNames(std::vector<std::u16string>& names) {
    application_.GetPlayerNames(names);
}

void PellumSetupApplication::SendGameInfo() {
    application_.SendGameInfo();
}

int PellumSetupApplication::GetWordListCrc() const {
    return application_.GetWordListCrc();
}

std::atomic<bool>& PellumSetupApplication::RosterChanged() {
    // Hands out the application's own flag, not a copy, so that raising and clearing it is seen by
    // both threads.
    return application_.rosterChanged;
}

std::atomic<bool>& PellumSetupApplication::SessionInfoChanged() {
    return application_.sessionInfoChanged;
}
