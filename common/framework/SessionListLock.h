// The guard of a peer session's list of found sessions ("EnumHost"): one thread may take it and
// another release it.
#pragma once

#include <atomic>
#include <semaphore>
#include <string>

// Not recursive: a second Enter waits for the Leave, whichever thread calls it. A join takes the
// guard on the session dialog's search thread and releases it on the user-interface thread, which
// a mutex does not allow. Leave on a guard that is not held does nothing, so the guard is never
// released more often than it was taken. Never copied; any thread.
class SessionListLock final {
public:
    explicit SessionListLock(std::u16string name) : name_(std::move(name)) {}
    SessionListLock(const SessionListLock&) = delete;
    SessionListLock& operator=(const SessionListLock&) = delete;

    // `source` names the calling source file, for tracing; it is not stored.
    void Enter(const char* source = nullptr) {
        (void)source;
        semaphore_.acquire();
        held_.store(true);
    }
    // True when the guard was held and is now released.
    bool Leave(const char* source = nullptr) {
        (void)source;
        bool held = true;
        if (!held_.compare_exchange_strong(held, false)) {
            return false;
        }
        semaphore_.release();
        return true;
    }

    const std::u16string& GetName() const { return name_; }
    // 1 while held, else 0.
    int GetDepth() const { return held_.load() ? 1 : 0; }

private:
    std::binary_semaphore semaphore_{1};
    std::atomic<bool> held_{false};
    std::u16string name_;
};

// Holds a SessionListLock from construction to destruction, on one thread or handed on with the
// object that owns it (a connect phase ends on another thread than it began).
class SessionListGuard final {
public:
    explicit SessionListGuard(SessionListLock& lock) : lock_(lock) { lock_.Enter(); }
    ~SessionListGuard() { lock_.Leave(); }
    SessionListGuard(const SessionListGuard&) = delete;
    SessionListGuard& operator=(const SessionListGuard&) = delete;

private:
    SessionListLock& lock_;
};
