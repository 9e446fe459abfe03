// The game application as the settings sheet sees it while the sheet stands on its own step
// interface.
#include "game/program/SheetSetupApplication.h"

#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"

// Stands between the settings sheet and the game application: the sheet's operations go straight
// on to the application, while its choice of step stays in this object until the settings step
// reads it. It holds only a reference, so the application must outlive it.
bool SheetSetupApplication::IsLobbyMode() const {
    return application_.IsLobbyMode();
}

DirectPlay& SheetSetupApplication::GetDirectPlay() {
    return application_;
}

void SheetSetupApplication::CreateWordProducer() {
    application_.CreateWordProducer();
}

void SheetSetupApplication::AddReplayLocalPlayer() {
    application_.AddReplayLocalPlayer();
}

void SheetSetupApplication::ApplyPlayerSettings() {
    application_.ApplyPlayerSettings();
}

void SheetSetupApplication::StartReplay() {
    application_.StartReplay();
}

void SheetSetupApplication::HostSession() {
    // The name is read at the time of the call, so a change made to the settings before hosting
    // takes effect.
    application_.HostSession(PellumConfig::GetInstance()->GetGameName());
}

void SheetSetupApplication::StartSinglePlay() {
    application_.StartSinglePlay();
}

void SheetSetupApplication::ShowKeyArray() {
    application_.ShowKeyArray();
}
