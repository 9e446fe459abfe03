// The 32-bit millisecond clock and sleep that pace the program's loops, and the system's clock.
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {

// steady_clock is CLOCK_MONOTONIC: milliseconds since boot, never set back.
class SteadyClock final : public Clock {
public:
    uint32_t Now() override {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
    }

    void Sleep(uint32_t ms) override {
        if (ms == 0) {
            std::this_thread::yield();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

} // namespace

Clock& SystemClock() {
    static SteadyClock* clock = new SteadyClock; // never deleted: threads may read it at exit
    return *clock;
}

uint32_t NowMs() {
    return SystemClock().Now();
}

void SleepMs(uint32_t ms) {
    SystemClock().Sleep(ms);
}

} // namespace platform
