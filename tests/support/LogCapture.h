// Captures the lines written through g_logWriter while it lives, for tests that check the log.
#pragma once

#include "platform/LogWriter.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Installs itself as g_logWriter (threshold 4: every level) and puts the previous writer back
// when it goes. Lines are kept as UTF-8 with their level and place; safe from any thread. Make it
// before the objects whose threads log, so that it goes after them: a thread that took it as the
// writer just before it went would write into freed memory.
class LogCapture final : public LogWriter {
public:
    struct Line {
        int level;
        std::string text;
        std::string source; // the source file the line names, relative to the project
        int line;           // and its line number there
    };

    LogCapture();
    ~LogCapture() override;

    void Log(const std::u16string& source, int line, const std::u16string& text, int level) override;

    std::vector<Line> Lines() const;

    // The texts of the lines of `level` (0: every level) that start with `prefix`, in order.
    std::vector<std::string> Texts(int level = 0, const std::string& prefix = "") const;

    // How many lines have exactly this text.
    int Count(const std::string& text) const;

    // Waits up to `ms` of real time until `text` has been logged `times` times.
    bool WaitFor(const std::string& text, int times = 1, int ms = 10000) const;

private:
    LogWriter* previous_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Line> lines_;
};
