// The peer session's callback thread: hands queued messages to the owner's callback in order.
#pragma once

#include "platform/session/SessionMessages.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::session {

// One thread calls the owner's callback, one message at a time, in the order the messages were
// posted, never while any lock of the session is held. Post may be called from any thread.
//
// Stop lets the queue run dry and ends the thread, waiting for it. From the callback thread itself
// (a callback that closes the session) it cannot wait: the thread then ends as soon as that
// callback returns, dropping what is still queued; the destructor waits for that end, unless it
// runs on that thread too (the thread then keeps its own state alive until it ends).
class SessionDispatcher final {
public:
    // What an event hands its record to: the owner's callback.
    class Sink final {
    public:
        explicit Sink(void* context, SessionMessageCallback callback)
            : context_(context), callback_(callback) {}
        HRESULT Deliver(std::uint32_t messageId, void* record) const {
            return callback_(context_, messageId, record);
        }

    private:
        void* context_;
        SessionMessageCallback callback_;
    };

    // A queued message: builds its record on the callback thread and hands it to the sink.
    using Event = std::function<void(const Sink& sink)>;

    // Queued bytes above which the network thread stops reading, and below which it is told to
    // read again.
    static constexpr std::size_t kHighWater = 16u * 1024 * 1024;
    static constexpr std::size_t kLowWater = 4u * 1024 * 1024;

    SessionDispatcher() = default;
    ~SessionDispatcher();
    SessionDispatcher(const SessionDispatcher&) = delete;
    SessionDispatcher& operator=(const SessionDispatcher&) = delete;

    // Starts the thread. False when it could not be started.
    bool Start(void* context, SessionMessageCallback callback);

    // Queues a message counting `bytes` of data. Dropped after Stop.
    void Post(Event event, std::size_t bytes = 0);

    // True when more than kHighWater bytes wait; `resume` then runs (on the callback thread)
    // once fewer than kLowWater wait again. Any thread.
    bool Congested(std::function<void()> resume);

    void Stop();
    bool OnCallbackThread() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::pair<Event, std::size_t>> queue;
        std::size_t queuedBytes = 0;
        std::function<void()> resume;
        bool stopping = false;
        bool abandon = false; // stopped from the callback thread: run nothing more
        void* context = nullptr;
        SessionMessageCallback callback = nullptr;
        std::thread::id threadId;
    };
    static void Run(std::shared_ptr<State> state);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};

} // namespace platform::session
