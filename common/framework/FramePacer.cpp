// The pacing of one draw, exec or single loop: when to sleep, when a frame is due, how many.
#include "common/framework/FramePacer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int32_t AtLeastOne(int32_t rate) {
    return std::max<int32_t>(rate, 1);
}

} // namespace

uint32_t FramePacer::SleepTime(uint32_t now, uint32_t period) const {
    // The time left until the frame is due, as a signed difference so that it stays right when
    // the clock wraps between the two readings.
    const auto remaining = static_cast<int32_t>(last_ + period - now);
    return remaining > 4 ? static_cast<uint32_t>(remaining - 3) : 0;
}

bool FramePacer::Step(uint32_t now, uint32_t period, double frameLength, int32_t& frames,
                      int32_t& measuredRate) {
    const uint32_t elapsed = now - last_;
    if (elapsed < period) {
        return false;
    }
    // About the sum of the last 32 intervals.
    average_ = (1 - 1 / 32.0) * average_ + elapsed;
    if (!first_ && average_ > 0) {
        const double rate = 32.0 * 1000.0 / average_;
        measuredRate = rate >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(std::lround(rate));
    }
    carry_ += elapsed / frameLength;
    frames = carry_ >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(carry_);
    last_ = now;
    return true;
}

void FramePacer::Passed(int32_t frames) {
    carry_ -= frames;
    first_ = false;
}

uint32_t FramePacer::Period(int32_t rate) {
    return static_cast<uint32_t>(1000 / AtLeastOne(rate));
}

double FramePacer::FrameLength(int32_t rate) {
    return 1000.0 / AtLeastOne(rate);
}

int32_t FramePacer::StartAverage(int32_t rate) {
    return static_cast<int32_t>(32000.0 / AtLeastOne(rate));
}
