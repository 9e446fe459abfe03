// A millisecond clock on virtual time, for tests of loops and timers.
#include "platform/VirtualClock.h"

#include <chrono>

namespace platform {

uint32_t VirtualClock::Now() {
    std::lock_guard lock(mutex_);
    // Taken before the step is added: from 0 with a step of 5, successive calls return 0, 5, 10.
    const uint32_t now = now_;
    if (readStep_ != 0) {
        now_ += readStep_;
        changed_.notify_all();
    }
    return now;
}

void VirtualClock::Sleep(uint32_t ms) {
    std::unique_lock lock(mutex_);
    ++sleepCalls_;
    sleptMs_ += ms;
    if (!hold_) {
        now_ += ms;
        changed_.notify_all();
        return;
    }
    // Time advanced before this point does not count towards the sleep, so a test should see
    // WaitForSleepers succeed before it calls Advance. From 0xFFFFFFF0, a sleep of 0x20 ends at
    // 0x10.
    const uint32_t start = now_;
    ++sleepers_;
    // Sleepers and WaitForSleepers share one condition variable, so this wakes a thread waiting
    // for the sleeper count.
    changed_.notify_all();
    // Wrap-safe: the sleep is over once the time has moved at least `ms` past its start.
    changed_.wait(lock, [&] { return !hold_ || now_ - start >= ms; });
    --sleepers_;
    changed_.notify_all();
}

void VirtualClock::Advance(uint32_t ms) {
    std::lock_guard lock(mutex_);
    now_ += ms;
    changed_.notify_all();
}

uint32_t VirtualClock::Peek() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualClock::SetReadStep(uint32_t ms) {
    std::lock_guard lock(mutex_);
    readStep_ = ms;
}

void VirtualClock::HoldSleepers(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
    // Letting go ends blocked sleeps at once, without adding their milliseconds to the time.
    changed_.notify_all();
}

bool VirtualClock::WaitForSleepers(int count, uint32_t realMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(realMs), [&] { return sleepers_ >= count; });
}

int VirtualClock::SleepCalls() const {
    std::lock_guard lock(mutex_);
    return sleepCalls_;
}

uint64_t VirtualClock::SleptMs() const {
    std::lock_guard lock(mutex_);
    return sleptMs_;
}

} // namespace platform
