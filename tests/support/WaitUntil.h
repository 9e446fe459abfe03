// A bounded wait for a condition of the outside world (a process, a display), polled in real time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Asks `condition` every `interval` until it holds or `limit` of real time has passed; true when
// it held. For events outside the test's control only: the limit is generous, never a measure.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10),
                      std::chrono::milliseconds interval = std::chrono::milliseconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(interval);
    }
    return true;
}
