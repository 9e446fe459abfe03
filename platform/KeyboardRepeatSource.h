// Where the desktop's keyboard auto-repeat settings come from: one small interface.
#pragma once

#include <optional>

namespace platform {

// The desktop's key repeat: the wait before a held key starts repeating, and the time between two
// repeats, both in milliseconds.
struct KeyboardRepeatTiming {
    int delayMilliseconds = 0;
    int intervalMilliseconds = 0;
};

// Implementations: KeyboardRepeatXkb (the X server's settings) and KeyboardRepeatNull (none, for
// tests and desktops without X).
class KeyboardRepeatSource {
public:
    virtual ~KeyboardRepeatSource() = default;
    // The current settings, or nothing when the desktop does not tell them. Any thread.
    virtual std::optional<KeyboardRepeatTiming> Read() = 0;
};

} // namespace platform
