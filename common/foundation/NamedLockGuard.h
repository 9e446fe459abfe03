// Holds a NamedLock for the life of a scope.
#pragma once

#include "common/foundation/NamedLock.h"

// Enters a NamedLock for the life of a scope, so every path out leaves it.
class NamedLockGuard final {
public:
    NamedLockGuard(NamedLock& lock, const char* source) : lock_(lock), source_(source) {
        lock_.Enter(source_);
    }
    ~NamedLockGuard() { lock_.Leave(source_); }
    NamedLockGuard(const NamedLockGuard&) = delete;
    NamedLockGuard& operator=(const NamedLockGuard&) = delete;

private:
    NamedLock& lock_;
    const char* source_;
};
