// The process-wide set-up flags.
#include "game/core/SetupFlags.h"

std::atomic<bool> SetupFlags::host{false};
std::atomic<bool> SetupFlags::replay{false};
std::atomic<bool> SetupFlags::localPlay{false};
