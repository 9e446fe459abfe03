// Captures the lines written through g_logWriter while it lives, for tests that check the log.
#include "tests/support/LogCapture.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <chrono>

// Takes the place of the global log writer and keeps what is logged. The destructor puts the
// remembered writer back, so nested captures must end in reverse order. Loggers append under the
// mutex and wake the waiters; readers filter a copy taken under it, except WaitFor, which counts
// in place.
LogCapture::LogCapture() : previous_(g_logWriter) {
    threshold = 4;
    g_logWriter = this;
}

LogCapture::~LogCapture() {
    g_logWriter = previous_;
}

void LogCapture::Log(const std::u16string& source, int line, const std::u16string& text, int level) {
    {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, ToUtf8(text), ToUtf8(source), line});
    }
    changed_.notify_all();
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts(int level, const std::string& prefix) const {
    std::vector<std::string> texts;
    for (const Line& line : Lines()) {
        // A text shorter than the prefix does not match, and an empty prefix matches every text.
        if ((level == 0 || line.level == level) && line.text.compare(0, prefix.size(), prefix) == 0) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

int LogCapture::Count(const std::string& text) const {
    const std::vector<Line> lines = Lines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const Line& line) { return line.text == text; }));
}

bool LogCapture::WaitFor(const std::string& text, int times, int ms) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so lines logged before the call count too.
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        const auto count =
            std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.text == text; });
        return count >= times;
    });
}
