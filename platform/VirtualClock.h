// A millisecond clock on virtual time, for tests of loops and timers.
#pragma once

#include "platform/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

// Virtual time that moves only when told to:
// - Advance(ms) moves it forward (any thread);
// - each Now() returns the time and then moves it by the read step (0 unless set), which models
//   the time a loop pass costs, so that a polling loop makes progress;
// - Sleep(ms) moves it forward by ms and returns at once, unless sleepers are held: then it blocks
//   until other threads have advanced the time to its wake-up time.
// Time wraps after 2^32 ms like the system clock. All operations are safe from any thread.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint32_t start = 0) : now_(start) {}

    uint32_t Now() override;
    void Sleep(uint32_t ms) override;

    // Moves the time forward and wakes held sleepers whose time has come.
    void Advance(uint32_t ms);

    // The time without advancing it by the read step.
    uint32_t Peek() const;

    // The milliseconds each Now() adds after it has read the time.
    void SetReadStep(uint32_t ms);

    // While held, Sleep blocks until the time reaches its wake-up time.
    void HoldSleepers(bool hold);

    // Waits up to `realMs` milliseconds of real time until at least `count` threads sleep in a
    // held Sleep; true when they do.
    bool WaitForSleepers(int count, uint32_t realMs);

    // How many times Sleep was called, and the total of the milliseconds asked for.
    int SleepCalls() const;
    uint64_t SleptMs() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint32_t now_;
    uint32_t readStep_ = 0;
    bool hold_ = false;
    int sleepers_ = 0;
    int sleepCalls_ = 0;
    uint64_t sleptMs_ = 0;
};

} // namespace platform
