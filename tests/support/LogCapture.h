// Captures the lines written through g_logWriter while it lives, for tests that check the log.
#pragma once

#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Installs itself as g_logWriter (threshold 4: every level) and puts the previous writer back
// when it goes. Lines are kept as UTF-8 with their level and place; safe from any thread.
class LogCapture final : public LogWriter {
public:
    struct Line {
        int level;
        std::string text;
        std::string source; // the source file the line names, relative to the project
        int line;           // and its line number there
    };

    LogCapture() : previous_(g_logWriter) {
        threshold = 4;
        g_logWriter = this;
    }
    ~LogCapture() override { g_logWriter = previous_; }

    void Log(const std::u16string& source, int line, const std::u16string& text, int level) override {
        {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, ToUtf8(text), ToUtf8(source), line});
        }
        changed_.notify_all();
    }

    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    // The texts of the lines of `level` (0: every level) that start with `prefix`, in order.
    std::vector<std::string> Texts(int level = 0, const std::string& prefix = "") const {
        std::vector<std::string> texts;
        for (const Line& line : Lines()) {
            if ((level == 0 || line.level == level) && line.text.compare(0, prefix.size(), prefix) == 0) {
                texts.push_back(line.text);
            }
        }
        return texts;
    }

    int Count(const std::string& text) const {
        int count = 0;
        for (const Line& line : Lines()) {
            count += line.text == text ? 1 : 0;
        }
        return count;
    }

    // Waits up to `ms` of real time until `text` has been logged `times` times.
    bool WaitFor(const std::string& text, int times = 1, int ms = 10000) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            int count = 0;
            for (const Line& line : lines_) {
                count += line.text == text ? 1 : 0;
            }
            return count >= times;
        });
    }

private:
    LogWriter* previous_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Line> lines_;
};
