// The steps of the set-up chain that a step can name as the one to run next.
#pragma once

// The chain runs the step of each value through its singleton; kNone ends the chain.
enum class SetupStep {
    kNone,
    kGameDialog,
    kConfigSheet,
    kSessionDialog,
    kPlayerDialog,
};
