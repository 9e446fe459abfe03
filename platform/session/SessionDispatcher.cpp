// The peer session's callback thread: hands queued messages to the owner's callback in order.
#include "platform/session/SessionDispatcher.h"

namespace platform::session {

SessionDispatcher::~SessionDispatcher() {
    Stop();
    if (thread_.joinable()) {
        // Stopped from its own callback: when freed on that same thread it ends by itself after
        // the callback returns (its state is its own); from any other thread, wait for it.
        if (OnCallbackThread()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
}

bool SessionDispatcher::Start(void* context, SessionMessageCallback callback) {
    state_->context = context;
    state_->callback = callback;
    try {
        thread_ = std::thread(&SessionDispatcher::Run, state_);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void SessionDispatcher::Run(std::shared_ptr<State> state) {
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->threadId = std::this_thread::get_id();
    }
    const Sink sink(state->context, state->callback);
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->abandon || state->stopping || !state->queue.empty(); });
        if (state->abandon || state->queue.empty()) {
            return; // stopping with nothing left, or told to run nothing more
        }
        auto [event, bytes] = std::move(state->queue.front());
        state->queue.pop_front();
        state->queuedBytes -= bytes;
        std::function<void()> resume;
        if (state->resume && state->queuedBytes < kLowWater) {
            resume.swap(state->resume);
        }
        lock.unlock();
        if (resume) {
            resume();
        }
        event(sink);
        event = nullptr; // free what the message held before taking the lock again
        lock.lock();
    }
}

void SessionDispatcher::Post(Event event, std::size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->stopping || state_->abandon) {
            return;
        }
        state_->queue.emplace_back(std::move(event), bytes);
        state_->queuedBytes += bytes;
    }
    state_->wake.notify_one();
}

bool SessionDispatcher::Congested(std::function<void()> resume) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->queuedBytes <= kHighWater) {
        return false;
    }
    state_->resume = std::move(resume);
    return true;
}

bool SessionDispatcher::OnCallbackThread() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->threadId == std::this_thread::get_id();
}

void SessionDispatcher::Stop() {
    const bool self = OnCallbackThread();
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
        if (self) {
            state_->abandon = true;
        }
    }
    state_->wake.notify_one();
    if (thread_.joinable() && !self) {
        thread_.join();
    }
}

} // namespace platform::session
