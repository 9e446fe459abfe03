// The keyboard-repeat settings of the X server (the XKB extension).
#include "platform/KeyboardRepeatXkb.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace platform {

// Asks the X server for the core keyboard's repeat rate over a connection opened for this call
// alone, so no state is kept between calls and a changed setting shows at the next one.
std::optional<KeyboardRepeatTiming> KeyboardRepeatXkb::Read() {
    int eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
    Display* display = XkbOpenDisplay(nullptr, &eventBase, &errorBase, &major, &minor, &reason);
    if (display == nullptr) {
        return std::nullopt;
    }
    unsigned int delay = 0, interval = 0;
    const bool ok = XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval);
    // Closed before the result is checked, so both outcomes release the connection.
    XCloseDisplay(display);
    if (!ok) {
        return std::nullopt;
    }
    return KeyboardRepeatTiming{static_cast<int>(delay), static_cast<int>(interval)};
}

} // namespace platform
