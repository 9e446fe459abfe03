// The 32-bit millisecond clock and sleep that pace the program's loops, and the system's clock.
#pragma once

#include <cstdint>

namespace platform {

// A millisecond clock with sleep. The framework's loops and timers take one by reference, so that
// tests can run them on virtual time (VirtualClock); programs use SystemClock().
class Clock {
public:
    Clock() = default;
    virtual ~Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Milliseconds since an arbitrary start, as an unsigned 32-bit count that wraps to 0 after
    // 2^32 ms (about 49.7 days): compare two readings only by their difference. Any thread.
    virtual uint32_t Now() = 0;

    // Blocks the calling thread for about `ms` milliseconds; 0 only yields. Any thread.
    virtual void Sleep(uint32_t ms) = 0;
};

// The process-wide clock on the monotonic system time (steady_clock); never deleted.
Clock& SystemClock();

// SystemClock().Now() and SystemClock().Sleep(ms).
uint32_t NowMs();
void SleepMs(uint32_t ms);

} // namespace platform
