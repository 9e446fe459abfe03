// One step of the set-up chain that runs before the game's devices and threads exist.
#pragma once

class SetupApplication;

// A step shows its dialog modally, names the step that follows through
// SetupApplication::SetNextStep and reports whether the program goes on. Steps are process-wide
// singletons that keep their members between runs. User-interface thread only.
class CState {
public:
    CState() = default;
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;
    virtual ~CState() = default;

    // Runs the step once. False only when the program is to end. Exceptions of the play-mode
    // preparation leave it (a DirectX::exec_error ends the program after its text is shown).
    virtual bool Run(SetupApplication& application) = 0;
};
