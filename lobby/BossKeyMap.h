// The hide key as the settings store it (a virtual-key code and hot-key modifier bits) mapped to
// Qt's keys, to the key editor's modifier bits and to X11 keysyms and modifiers.
#pragma once

#include <optional>

// "BossKey" holds a virtual-key code (66 is B) and "BossModifier" the modifier bits Alt 1,
// Control 2, Shift 4 (Windows 8), so that the settings file keeps its form. Letters, digits, the
// function keys F1 to F24 and the common named keys (Space, Enter, Tab, Esc, Backspace, Insert,
// Delete, Home, End, Page Up, Page Down, the arrows, Pause, Print) have a mapping; other keys have
// none.
class BossKeyMap final {
public:
    // The settings' modifier bits.
    static constexpr int kModAlt = 1;
    static constexpr int kModControl = 2;
    static constexpr int kModShift = 4;
    static constexpr int kModWin = 8;
    // The key editor's modifier bits.
    static constexpr int kEditShift = 1;
    static constexpr int kEditControl = 2;
    static constexpr int kEditAlt = 4;

    // The virtual-key code of a Qt key (Qt::Key); nothing for a key without a mapping.
    static std::optional<int> VirtualKeyOfQtKey(int qtKey);
    // The Qt key of a virtual-key code; nothing for a code without a mapping.
    static std::optional<int> QtKeyOfVirtualKey(int virtualKey);
    // The X11 keysym of a virtual-key code (the unshifted one: XK_b for 66); nothing without one.
    static std::optional<unsigned long> KeysymOfVirtualKey(int virtualKey);
    // The virtual-key code of an X11 keysym, upper or lower case alike.
    static std::optional<int> VirtualKeyOfKeysym(unsigned long keysym);

    // The settings' bits to the key editor's (Alt 1 -> 4, Control 2 -> 2, Shift 4 -> 1) and back;
    // other bits are dropped.
    static int EditModifiers(int bossModifier);
    static int BossModifiers(int editModifiers);
    // The settings' bits as X11 modifier masks (Alt Mod1, Control, Shift, Windows Mod4).
    static unsigned int X11Modifiers(int bossModifier);
};
