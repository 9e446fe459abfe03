// A thread that can be waited for with a time-out, and is always joined before it is freed.
#pragma once

#include "platform/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace platform {

// Owns one thread of the program. Wait gives up after a time-out and leaves the thread running;
// the destructor always waits for the thread to end, so a Thread is never freed under a body
// that still runs. Start, Wait and the destructor are called by the owner's thread only.
class Thread final {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs `body` on a new thread; the body must not let an exception escape (that ends the
    // process, as for any std::thread). False when the system could not start one (nothing runs then)
    // or when this object already holds a thread.
    bool Start(std::function<void()> body);

    // Waits up to `timeoutMs` milliseconds of real time (kInfinite: no limit) for the body to
    // return. kWaitObject0 when it has (the thread is then joined), kWaitTimeout otherwise; a
    // Thread that never started answers kWaitObject0.
    uint32_t Wait(uint32_t timeoutMs);

    // True from Start until the body has returned.
    bool IsRunning() const;

private:
    std::thread thread_;
    std::shared_ptr<Event> finished_;
};

} // namespace platform
