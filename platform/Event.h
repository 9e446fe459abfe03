// Auto-reset and manual-reset events with timed waits, and the results a wait gives.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

// Results of a wait on an event or a thread, with the numbers the program logs for them.
constexpr uint32_t kWaitObject0 = 0;   // the event was signalled / the thread has ended
constexpr uint32_t kWaitTimeout = 258; // the time-out passed first
// A time-out that never passes.
constexpr uint32_t kInfinite = 0xFFFFFFFF;

// An event in the two kinds the program uses. An auto-reset event releases one waiter (or one
// poll) per Set and is then unsignalled again; a manual-reset event stays signalled until Reset.
// Every operation is safe from any thread. Not copied; must outlive every thread that waits on it.
// A poll of an unsignalled event is one atomic read: no lock and no system call, so that loops
// may poll on every pass.
class Event final {
public:
    enum class Kind { AutoReset, ManualReset };

    explicit Event(Kind kind, bool signalled = false)
        : manual_(kind == Kind::ManualReset), signalled_(signalled) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();

    // Waits up to `timeoutMs` milliseconds of real time (0 only polls, kInfinite never times out).
    // Returns kWaitObject0 when signalled (an auto-reset event is consumed), else kWaitTimeout.
    uint32_t Wait(uint32_t timeoutMs);

    // Wait(0) == kWaitObject0, without waiting.
    bool Poll();

    // Poll for a flag that remembers the signal once it has been seen: when the event is
    // signalled, `seen` is set before the signal is taken (an auto-reset event), so a thread
    // that finds the event unsignalled afterwards and then reads `seen` finds it set. Returns
    // whether this call found the event signalled; `seen` is left alone otherwise.
    bool PollInto(std::atomic<bool>& seen);

private:
    // Poll, noting the signal in `seen` (may be null) first.
    bool Take(std::atomic<bool>* seen);

    std::mutex mutex_;
    std::condition_variable cond_;
    const bool manual_;
    // Written under mutex_; read without it by the polls.
    std::atomic<bool> signalled_;
};

} // namespace platform
