// Helpers of the network tests: a log that records its lines, and the network bound or not.
#pragma once

#include "common/foundation/LogWriter.h"
#include "common/foundation/NetworkHelper.h"
#include "common/foundation/Utf8.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Records every line (level and text) while it is the process's log writer.
class RecordingLog final : public LogWriter {
public:
    RecordingLog() : previous_(g_logWriter) {
        threshold = 4;
        g_logWriter = this;
    }
    ~RecordingLog() override { g_logWriter = previous_; }

    void Log(const std::u16string&, int, const std::u16string& text, int level) override {
        if (level <= threshold) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.emplace_back(level, ToUtf8(text));
        }
    }
    std::vector<std::pair<int, std::string>> Lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Whether a line with exactly this level and text was written.
    bool Has(int level, const std::string& text) const {
        for (const auto& line : Lines()) {
            if (line.first == level && line.second == text) {
                return true;
            }
        }
        return false;
    }

private:
    LogWriter* previous_;
    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::string>> lines_;
};

// The address-information functions bound (the programs' state after start-up) or, with
// `classic`, forgotten; bound again at the end either way.
class NetworkState {
public:
    explicit NetworkState(bool classic = false) {
        if (classic) {
            NetworkHelper::Cleanup();
        } else {
            NetworkHelper::Startup();
        }
    }
    ~NetworkState() { NetworkHelper::Startup(); }
    NetworkState(const NetworkState&) = delete;
    NetworkState& operator=(const NetworkState&) = delete;
};

inline std::string What(const myexception& error) { return ToUtf8(error.what()); }
