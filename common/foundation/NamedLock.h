// A recursive lock with a name and a nesting depth, entered and left with the caller's file name.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

// The same thread may Enter again while it holds the lock; each Enter is matched by exactly one
// Leave on the same thread. The name and depth only describe the lock (for a debugger or a log);
// nothing decides on them. Never copied; must not be held when destroyed.
class NamedLock final {
public:
    explicit NamedLock(std::u16string name) : name_(std::move(name)) {}
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // `source` names the calling source file, for tracing; it is not stored.
    void Enter(const char* source = nullptr) {
        (void)source;
        mutex_.lock();
        depth_.fetch_add(1, std::memory_order_relaxed);
    }
    void Leave(const char* source = nullptr) {
        (void)source;
        depth_.fetch_sub(1, std::memory_order_relaxed);
        mutex_.unlock();
    }

    const std::u16string& GetName() const { return name_; }
    int GetDepth() const { return depth_.load(std::memory_order_relaxed); }

private:
    std::recursive_mutex mutex_;
    std::u16string name_;
    std::atomic<int> depth_{0};
};
