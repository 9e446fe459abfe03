// Auto-reset and manual-reset events with timed waits, and the results a wait gives.
#include "platform/Event.h"

#include <chrono>

namespace platform {

void Event::Set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    if (manual_) {
        cond_.notify_all();
    } else {
        cond_.notify_one();
    }
}

void Event::Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

uint32_t Event::Wait(uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return signalled_; };
    if (timeoutMs == kInfinite) {
        cond_.wait(lock, ready);
    } else if (!cond_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return kWaitTimeout;
    }
    if (!manual_) {
        signalled_ = false;
    }
    return kWaitObject0;
}

} // namespace platform
