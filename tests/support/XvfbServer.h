// A private X display for tests that need a real window server: Xvfb, started and stopped by a test.
#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

// Starts Xvfb on a display number that no other server uses (Xvfb picks it and reports it once it
// accepts connections), listening on its local socket only (-nolisten tcp), one screen of the
// given size at 24 bits, never resetting when its last client leaves, with no key auto-repeat (-r:
// a key a test holds down stays one press however late the machine lets it go). Stopped with the
// object.
// When Xvfb is missing or does not come up within 10 s, Running() is false and Failure() says why:
//
//   XvfbServer display;
//   if (!display.Running()) GTEST_SKIP() << display.Failure();
//   auto game = display.Start({dist + "/Quellan"}, dist, QUELLAN_BINARY_DIR "/xvfb/game.log");
//   Xdotool xdotool(display);
//   const std::string window = xdotool.WaitForWindow("Quellan");
//   xdotool.Run({"type", "--window", window, "sakura"});
//   display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/game-title.png");
//
// Not thread-safe; one object per test.
class XvfbServer final {
public:
    explicit XvfbServer(int width = 1280, int height = 1024);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return server_ != nullptr; }
    const std::string& Failure() const { return failure_; }
    // ":N", the value of DISPLAY for this server.
    const std::string& Display() const { return display_; }

    // The test's environment for a program on this display: DISPLAY set, WAYLAND_DISPLAY removed,
    // QT_QPA_PLATFORM=xcb (tests themselves run offscreen), AddressSanitizer's strict string checks
    // off (Qt's X11 start-up trips them in a system library), then `changes` applied as
    // ChildProcess::Environment applies them.
    std::vector<std::string> Environment(const std::vector<std::string>& changes = {}) const;

    // Starts a program on this display (argv[0] a full path) in `workingDirectory`, its output
    // appended to `logPath` (in the build folder). Check Started() on the result; the program is
    // stopped when the result goes, which must be before the server goes.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                        const std::string& workingDirectory, const std::string& logPath,
                                        const std::vector<std::string>& environmentChanges = {}) const;

    // Writes the screen, or one mapped window given by its id (as xdotool prints it), as an RGB
    // PNG file to `path` (its folders are made; keep it in the build folder). Waits up to 5 s for
    // the picture to settle first (not one colour, and unchanged over 100 ms), since programs paint
    // a moment after their window appears. False when the display, the window or the file cannot
    // be had.
    bool Screenshot(const std::string& path, const std::string& window = "") const;

    // Asks a window (its id as xdotool prints it) to close as a window manager's close button does:
    // the WM_DELETE_WINDOW message of its WM_PROTOCOLS, sent whether the window is shown or not.
    // False when the message could not be sent.
    bool RequestClose(const std::string& window) const;
    // Whether a window is mapped and viewable; false when it is not, or does not exist.
    bool Viewable(const std::string& window) const;

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
    std::string failure_;
};
