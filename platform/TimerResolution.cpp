// Requests for a finer system timer, kept balanced; Linux needs none.
#include "platform/TimerResolution.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex& RequestsMutex() {
    static std::mutex* mutex = new std::mutex; // never deleted: used until the process ends
    return *mutex;
}

std::map<uint32_t, int>& Requests() {
    static auto* requests = new std::map<uint32_t, int>;
    return *requests;
}

} // namespace

uint32_t BeginTimerPeriod(uint32_t periodMs) {
    if (periodMs == 0) {
        return kTimerNoCanDo;
    }
    std::lock_guard lock(RequestsMutex());
    ++Requests()[periodMs];
    return kTimerOk;
}

uint32_t EndTimerPeriod(uint32_t periodMs) {
    std::lock_guard lock(RequestsMutex());
    auto it = Requests().find(periodMs);
    if (it == Requests().end()) {
        return kTimerNoCanDo;
    }
    if (--it->second == 0) {
        Requests().erase(it);
    }
    return kTimerOk;
}

int OutstandingTimerPeriods(uint32_t periodMs) {
    std::lock_guard lock(RequestsMutex());
    auto it = Requests().find(periodMs);
    return it == Requests().end() ? 0 : it->second;
}

} // namespace platform
