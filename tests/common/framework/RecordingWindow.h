// A fake main window that counts the close requests it receives.
#pragma once

#include "platform/Window.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// A window that counts close requests.
class RecordingWindow final : public platform::Window {
public:
    // Runs on the thread that asks for the close, after it is counted; set before the window is
    // used.
    std::function<void()> onClose;

    void PostClose() override {
        {
            std::lock_guard lock(mutex_);
            ++closes_;
        }
        changed_.notify_all();
        if (onClose) {
            onClose();
        }
    }
    int Closes() const {
        std::lock_guard lock(mutex_);
        return closes_;
    }
    bool WaitForClose(int ms = 10000) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return closes_ > 0; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int closes_ = 0;
};
