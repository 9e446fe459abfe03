// The state of the keyboard's lock lamps, for the status bars' indicators.
#include "common/desktop/LockIndicators.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

// Reads four keyboard lamps by name over Qt's own X connection, leaving a lamp off whenever a step
// towards it fails.
bool IndicatorOn(Display* display, const char* name) {
    // True asks only for an existing atom, so an unknown name gives None instead of being created
    // on the server.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) {
        return false;
    }
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) {
        return false;
    }
    return on != False;
}

} // namespace

LockIndicators LockIndicators::Read() {
    LockIndicators state;
    auto* application = qGuiApp;
    if (application == nullptr) {
        return state;
    }
    // Null when Qt runs on another platform plugin, so the defaults, all off, are returned.
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) {
        return state;
    }
    Display* display = x11->display();
    state.kana = IndicatorOn(display, "Kana");
    state.caps = IndicatorOn(display, "Caps Lock");
    state.num = IndicatorOn(display, "Num Lock");
    state.scroll = IndicatorOn(display, "Scroll Lock");
    return state;
}
