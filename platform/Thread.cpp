// A thread that can be waited for with a time-out, and is always joined before it is freed.
#include "platform/Thread.h"

#include <system_error>

namespace platform {

Thread::~Thread() {
    Wait(kInfinite);
}

bool Thread::Start(std::function<void()> body) {
    if (thread_.joinable()) {
        return false;
    }
    auto finished = std::make_shared<Event>(Event::Kind::ManualReset);
    try {
        // The event is shared with the thread, so it outlives whichever of the two ends last.
        thread_ = std::thread([finished, body = std::move(body)] {
            body();
            finished->Set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    finished_ = std::move(finished);
    return true;
}

uint32_t Thread::Wait(uint32_t timeoutMs) {
    if (!thread_.joinable()) {
        return kWaitObject0;
    }
    if (finished_->Wait(timeoutMs) != kWaitObject0) {
        return kWaitTimeout;
    }
    thread_.join();
    return kWaitObject0;
}

bool Thread::IsRunning() const {
    return thread_.joinable() && !finished_->Poll();
}

} // namespace platform
