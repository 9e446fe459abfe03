// libRozi.so: the user's idle time from the X display's screen saver extension.
#include "idle/Rozi.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// What this process watches: one private connection to the X display, open while the count of
// setHook calls not yet balanced by freeHook is above 0. Every access holds the mutex, so the
// connection is never used by two threads at once.
class IdleWatch final {
public:
    ~IdleWatch() { Close(); }

    void Add() {
        std::lock_guard lock(mutex_);
        if (count_ == 0) {
            display_ = Open();
        }
        ++count_;
    }

    void Remove() {
        std::lock_guard lock(mutex_);
        if (count_ == 0) {
            return;
        }
        if (--count_ == 0) {
            Close();
        }
    }

    unsigned int Idle() {
        std::lock_guard lock(mutex_);
        if (display_ == nullptr) {
            return 0;
        }
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info == nullptr) {
            return 0;
        }
        unsigned int idle = 0;
        if (XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info) != 0) {
            idle = static_cast<unsigned int>(info->idle);
        }
        XFree(info);
        return idle;
    }

private:
    // Under Wayland the X server (Xwayland) never sees the input that goes to Wayland clients, so
    // its idle time would grow while the user types: nothing is watched there.
    static bool WaylandSession() {
        const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
        const char* sessionType = std::getenv("XDG_SESSION_TYPE");
        return (waylandDisplay != nullptr && *waylandDisplay != '\0') ||
               (sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0);
    }

    // The connection to the display named by DISPLAY when it answers and has the screen saver
    // extension; null otherwise.
    static Display* Open() {
        if (WaylandSession()) {
            return nullptr;
        }
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return nullptr;
        }
        int eventBase = 0;
        int errorBase = 0;
        if (XScreenSaverQueryExtension(display, &eventBase, &errorBase) == 0) {
            XCloseDisplay(display);
            return nullptr;
        }
        return display;
    }

    void Close() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
    }

    std::mutex mutex_;
    int count_ = 0;
    Display* display_ = nullptr;
};

IdleWatch& Watch() {
    static IdleWatch watch;
    return watch;
}

} // namespace

extern "C" {

void setHook(void) {
    Watch().Add();
}

void freeHook(void) {
    Watch().Remove();
}

unsigned int getIdle(void) {
    return Watch().Idle();
}

} // extern "C"
