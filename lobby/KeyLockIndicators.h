// The keyboard's lock indicators (Kana, Caps Lock, Num Lock, Scroll Lock) for the status bar.
#pragma once

#include <array>

// Read from the X server's keyboard indicators where the program runs on X11; every indicator
// reads as off elsewhere (Wayland, no display). User-interface thread only (it uses the
// application's X connection).
class KeyLockIndicators final {
public:
    enum Indicator { kKana, kCaps, kNum, kScroll, kCount };

    static std::array<bool, kCount> Read();
};
