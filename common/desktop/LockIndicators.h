// The state of the keyboard's lock lamps, for the status bars' indicators.
#pragma once

// Which lock keys are on.
struct LockIndicators {
    bool kana = false;
    bool caps = false;
    bool num = false;
    bool scroll = false;

    // Asks the X server for its named keyboard indicators ("Kana", "Caps Lock", "Num Lock",
    // "Scroll Lock"). All off when the program does not run on X11 (offscreen, Wayland) or the
    // server has no such indicator. User-interface thread only (it uses Qt's X connection).
    static LockIndicators Read();
};
