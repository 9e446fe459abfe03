// The keyboard's lock indicators (Kana, Caps Lock, Num Lock, Scroll Lock) for the status bar.
#include "lobby/KeyLockIndicators.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

// Asks the X server for the state of four named keyboard indicators and returns them in the order
// of the Indicator enum, with false for whatever cannot be read.
std::array<bool, KeyLockIndicators::kCount> KeyLockIndicators::Read() {
    std::array<bool, kCount> states{};
    auto* x11 = qApp == nullptr ? nullptr : qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 == nullptr ? nullptr : x11->display();
    if (display == nullptr) {
        return states;
    }
    static const char* const kNames[kCount] = {"Kana", "Caps Lock", "Num Lock", "Scroll Lock"};
    for (int i = 0; i < kCount; ++i) {
        // True looks up an existing atom and creates none; a name the server does not know gives
        // None, and that indicator stays off.
        const Atom name = XInternAtom(display, kNames[i], True);
        Bool on = False;
        if (name != None && XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr)) {
            states[i] = on == True;
        }
    }
    return states;
}
