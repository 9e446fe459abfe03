// Helpers of the network tests: log lines looked up, and the network bound or not.
#pragma once

#include "common/foundation/NetworkHelper.h"
#include "platform/Utf8.h"
#include "tests/support/LogCapture.h"

#include <string>

// Whether `log` holds a line with exactly this level and text.
inline bool Logged(const LogCapture& log, int level, const std::string& text) {
    for (const LogCapture::Line& line : log.Lines()) {
        if (line.level == level && line.text == text) {
            return true;
        }
    }
    return false;
}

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

inline std::string What(const myexception& error) {
    return ToUtf8(error.what());
}
