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
    if (timeoutMs == 0) {
        return Poll() ? kWaitObject0 : kWaitTimeout;
    }
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return signalled_.load(); };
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

bool Event::Poll() {
    return Take(nullptr);
}

bool Event::PollInto(std::atomic<bool>& seen) {
    return Take(&seen);
}

bool Event::Take(std::atomic<bool>* seen) {
    if (!signalled_.load()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!signalled_.load()) {
        return false; // another poll or wait took it first
    }
    if (seen != nullptr) {
        *seen = true; // before the signal goes: see PollInto
    }
    if (!manual_) {
        signalled_ = false;
    }
    return true;
}

} // namespace platform
