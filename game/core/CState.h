// One step of the set-up chain that runs before the round: a dialog that chooses the next step.
#pragma once

class PellumApplication;

// The steps (the game-mode dialog, the settings sheet, the session search and the player list)
// are process-wide objects of the program; the application runs them one after another on the
// main window's thread, inside its start-up and before any game thread exists. Run shows the
// step, sets the step that follows (PellumApplication::SetNextStep; none when the chain is done)
// and returns false only when the program is to end. A DirectX::exec_error thrown by Run ends
// the program after its text was shown.
class CState {
public:
    CState() = default;
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;
    virtual ~CState() = default;

    virtual bool Run(PellumApplication& application) = 0;
};
