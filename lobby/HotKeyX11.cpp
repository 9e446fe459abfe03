// The desktop-wide hide key on X11: a key grab on the root window and the key presses it brings.
#include "lobby/HotKeyX11.h"

#include "lobby/BossKeyMap.h"
#include "platform/LogWriter.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Asks the X server for a passive key grab on the root window and turns matching key presses into
// calls of a callback. The constructor hooks into Qt's native event stream, Register makes the
// grab and records keycode, mask and root, nativeEventFilter compares incoming presses with those
// fields, and Unregister gives the grab back. A keycode_ of 0 means that no grab is held, and the
// filter then passes everything on.
struct X11 {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
};

X11 Connection() {
    auto* x11 = qApp == nullptr ? nullptr : qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return {};
    }
    return {x11->display(), x11->connection()};
}

// The lock modifiers that must not hide the key: none, Caps Lock, Num Lock (Mod2), both.
constexpr unsigned int kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

} // namespace

HotKeyX11::HotKeyX11(std::function<void()> pressed) : pressed_(std::move(pressed)) {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

HotKeyX11::~HotKeyX11() {
    Unregister();
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool HotKeyX11::Register(int virtualKey, int modifiers) {
    const X11 x11 = Connection();
    const auto keysym = BossKeyMap::KeysymOfVirtualKey(virtualKey);
    if (x11.display == nullptr || x11.connection == nullptr || !keysym || keycode_ != 0) {
        return false;
    }
    const KeyCode keycode = XKeysymToKeycode(x11.display, *keysym);
    if (keycode == 0) {
        return false; // the keyboard has no such key
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x11.connection)).data->root;
    const unsigned int mask = BossKeyMap::X11Modifiers(modifiers);
    bool grabbed = true;
    for (unsigned int locks : kLockVariants) {
        // The server matches modifiers exactly, so the lock states need separate grabs: for Ctrl
        // (4) the masks are 4, 6, 20 and 22. The checked form lets the next line wait for the
        // server's answer to this request.
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(x11.connection, 1, root, static_cast<uint16_t>(mask | locks), keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(x11.connection, cookie)) {
            std::free(error);
            grabbed = false;
        }
    }
    if (!grabbed) {
        // Another program holds the key (or a variant of it): let go of whatever was taken.
        for (unsigned int locks : kLockVariants) {
            // Ungrabbing a combination this client does not hold has no effect, so all four are
            // released without tracking which ones succeeded.
            xcb_ungrab_key(x11.connection, keycode, root, static_cast<uint16_t>(mask | locks));
        }
        xcb_flush(x11.connection);
        LOG_LINE(kLogFailure, u"HotKey: the hide key is held by another program");
        return false;
    }
    // Recorded after all four grabs succeeded, so a nonzero keycode_ stands for the complete set.
    keycode_ = keycode;
    modifiers_ = mask;
    root_ = root;
    return true;
}

bool HotKeyX11::Unregister() {
    if (keycode_ == 0) {
        return false;
    }
    const X11 x11 = Connection();
    if (x11.connection != nullptr) {
        for (unsigned int locks : kLockVariants) {
            // Uses the recorded values, as the release must name the same keycode and mask even if
            // the keyboard mapping has changed since Register.
            xcb_ungrab_key(x11.connection, static_cast<xcb_keycode_t>(keycode_), root_,
                           static_cast<uint16_t>(modifiers_ | locks));
        }
        xcb_flush(x11.connection);
    }
    keycode_ = 0;
    return true;
}

bool HotKeyX11::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (keycode_ == 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event made with SendEvent; without it the type remains, so 0x82 becomes
    // 2, a key press.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) {
        return false;
    }
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    // Caps Lock (2) and Num Lock (16) are left out: Ctrl with Num Lock on arrives as 20, and 20 &
    // kRelevant is 4, the recorded mask.
    constexpr unsigned int kRelevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
    if (key->detail != keycode_ || key->event != root_ || (key->state & kRelevant) != modifiers_) {
        return false;
    }
    if (pressed_) {
        pressed_();
    }
    return true;
}
