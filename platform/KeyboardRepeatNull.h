// A keyboard-repeat source that knows nothing, or the fixed settings it was given (tests).
#pragma once

#include "platform/KeyboardRepeatSource.h"

namespace platform {

class KeyboardRepeatNull final : public KeyboardRepeatSource {
public:
    KeyboardRepeatNull() = default;
    explicit KeyboardRepeatNull(KeyboardRepeatTiming timing) : timing_(timing) {}
    std::optional<KeyboardRepeatTiming> Read() override { return timing_; }

private:
    std::optional<KeyboardRepeatTiming> timing_;
};

} // namespace platform
