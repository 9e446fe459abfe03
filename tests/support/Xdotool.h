// Synthetic keyboard and mouse input on a test's Xvfb display through xdotool.
#pragma once

#include "tests/support/XvfbServer.h"

#include <chrono>
#include <string>
#include <vector>

// Runs xdotool (Debian's xdotool) against one XvfbServer, which must outlive it. Every run is
// bounded: one that has not ended within its limit is killed and reported as failed.
//
//   Xdotool xdotool(display);
//   ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();
//   xdotool.Run({"key", "shift"});
//   const std::string window = xdotool.WaitForWindow("フォルダの選択");
class Xdotool final {
public:
    struct Result {
        int exitCode = -1;  // xdotool's exit code; -1 when it could not run or ran too long
        std::string output; // what it printed (standard output and error)
    };

    explicit Xdotool(const XvfbServer& server);

    bool Available() const { return !program_.empty(); }
    const std::string& Failure() const { return failure_; }

    // xdotool with `arguments` ("key", "ctrl+s"; "type", "--delay", "20", "text"; "mousemove",
    // "10", "20"; "click", "1"), waiting up to `limit` for it to end.
    Result Run(const std::vector<std::string>& arguments,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // The id of the first visible window whose title matches `titlePattern` (a regular
    // expression, as xdotool search --name takes it), asked again every 50 ms up to `limit`;
    // empty when none appeared.
    std::string WaitForWindow(const std::string& titlePattern,
                              std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // Waits up to `limit` until no visible window's title matches `titlePattern`; false when one
    // still does. Keys meant for the window under a dialog wait for this: on a busy machine a
    // closing dialog lingers a moment and would take them.
    bool WaitForWindowGone(const std::string& titlePattern,
                           std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

private:
    const XvfbServer& server_;
    std::string program_;
    std::string failure_;
};
