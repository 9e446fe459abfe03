// The keyboard-repeat settings of the X server (the XKB extension).
#pragma once

#include "platform/KeyboardRepeatSource.h"

namespace platform {

// Opens the display named by $DISPLAY for each Read and closes it again; nothing when there is no X
// display (a Wayland session without XWayland, a test run) or it has no XKB extension.
class KeyboardRepeatXkb final : public KeyboardRepeatSource {
public:
    std::optional<KeyboardRepeatTiming> Read() override;
};

} // namespace platform
