// The pacing of one draw, exec or single loop: when to sleep, when a frame is due, how many.
#pragma once

#include <cstdint>

// The state of one loop (owned by the loop's thread; nothing of it outlives the loop). A pass
// reads the clock once and then asks, in order: SleepTime (sleep that long before going on,
// keeping the time read), Step (is a frame due, and with how many whole frames), and after the
// call Passed. Times are 32-bit millisecond clock readings; every difference is taken modulo 2^32,
// so the pacing goes on unchanged across the clock's wrap.
class FramePacer final {
public:
    // `start` is the time the loop began; `average` the smoothed interval sum it starts from.
    FramePacer(uint32_t start, int32_t average) : last_(start), average_(average) {}

    // The smoothed sum keeps its fractions: truncated at every pass it would settle about 16 ms
    // low and show 62 frames per second for a steady 60.

    // How long to sleep in a pass that read `now`: while the frame is due more than 4 ms later,
    // until 3 ms before it is due; otherwise 0 (the pass polls on).
    uint32_t SleepTime(uint32_t now, uint32_t period) const;

    // A pass that read `now`: false while less than `period` ms have elapsed since the last frame.
    // Otherwise a frame is due: the smoothed average takes the interval in, the measured rate
    // (frames per second, rounded) is set from the second frame on (left as it is before, and
    // while the average is 0), the elapsed
    // time is added to the carry in frames of `frameLength` ms, `frames` receives its whole part
    // and true is returned. The caller then makes its call and reports it with Passed(frames).
    bool Step(uint32_t now, uint32_t period, double frameLength, int32_t& frames, int32_t& measuredRate);

    // Takes the frames passed on out of the carry, after the call that received them.
    void Passed(int32_t frames);

    uint32_t Last() const { return last_; }
    double Average() const { return average_; }
    double Carry() const { return carry_; }

    // The period and frame length in ms for a target rate in frames per second; a rate below 1
    // counts as 1 (the loops divide by it), and from 1001 on the period is 0.
    static uint32_t Period(int32_t rate);
    static double FrameLength(int32_t rate);
    // The average a draw or exec loop starts from at `rate` (533 at 60).
    static int32_t StartAverage(int32_t rate);

private:
    uint32_t last_;
    double average_;
    double carry_ = 0.0;
    bool first_ = true;
};
