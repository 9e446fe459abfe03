// The hide key as the settings store it (a virtual-key code and hot-key modifier bits) mapped to
// Qt's keys, to the key editor's modifier bits and to X11 keysyms and modifiers.
#include "lobby/BossKeyMap.h"

#include <Qt>

#include <X11/X.h>
#include <X11/keysym.h>

namespace {

// Translates a hot key between the stored virtual-key code, Qt's key and the X11 keysym. One row
// holds all three values of a key, and the lookups share Find, each matching on one column and
// returning another, so adding a named row extends all directions at once. Modifier bits are
// translated separately, bit by bit, because the settings and the key editor number them
// differently.
struct KeyEntry {
    int virtualKey;
    int qtKey;
    unsigned long keysym;
};

// The named keys; letters, digits and function keys are ranges (below).
constexpr KeyEntry kNamedKeys[] = {
    {0x08, Qt::Key_Backspace, XK_BackSpace},
    {0x09, Qt::Key_Tab, XK_Tab},
    {0x0D, Qt::Key_Return, XK_Return},
    {0x13, Qt::Key_Pause, XK_Pause},
    {0x1B, Qt::Key_Escape, XK_Escape},
    {0x20, Qt::Key_Space, XK_space},
    {0x21, Qt::Key_PageUp, XK_Prior},
    {0x22, Qt::Key_PageDown, XK_Next},
    {0x23, Qt::Key_End, XK_End},
    {0x24, Qt::Key_Home, XK_Home},
    {0x25, Qt::Key_Left, XK_Left},
    {0x26, Qt::Key_Up, XK_Up},
    {0x27, Qt::Key_Right, XK_Right},
    {0x28, Qt::Key_Down, XK_Down},
    {0x2C, Qt::Key_Print, XK_Print},
    {0x2D, Qt::Key_Insert, XK_Insert},
    {0x2E, Qt::Key_Delete, XK_Delete},
};

// Tries the named keys first, then the ranges, and returns the first match. `match` is a plain
// function pointer, so its lambdas cannot capture and the searched value is passed as an argument.
std::optional<KeyEntry> Find(bool (*match)(const KeyEntry&, long), long value) {
    for (const KeyEntry& entry : kNamedKeys) {
        if (match(entry, value)) {
            return entry;
        }
    }
    // Letters A to Z, digits 0 to 9 and F1 to F24 share their order in all three.
    const KeyEntry ranges[][2] = {
        {{'A', Qt::Key_A, XK_a}, {'Z', Qt::Key_Z, XK_z}},
        {{'0', Qt::Key_0, XK_0}, {'9', Qt::Key_9, XK_9}},
        {{0x70, Qt::Key_F1, XK_F1}, {0x87, Qt::Key_F24, XK_F24}},
    };
    for (const auto& range : ranges) {
        // Both ends are included. Code 66 is 'A' + 1, so i = 1 gives Qt::Key_B and XK_b; F24 is
        // reached at i = 23, as 0x70 + 23 = 0x87.
        for (int i = 0; i <= range[1].virtualKey - range[0].virtualKey; ++i) {
            const KeyEntry entry{range[0].virtualKey + i, range[0].qtKey + i, range[0].keysym + i};
            if (match(entry, value)) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

} // namespace

// The keypad's Qt::Key_Enter is a different key from Qt::Key_Return and has no row, so it gives
// nothing.
std::optional<int> BossKeyMap::VirtualKeyOfQtKey(int qtKey) {
    const auto entry = Find([](const KeyEntry& e, long key) { return e.qtKey == key; }, qtKey);
    return entry ? std::optional<int>(entry->virtualKey) : std::nullopt;
}

std::optional<int> BossKeyMap::QtKeyOfVirtualKey(int virtualKey) {
    const auto entry = Find([](const KeyEntry& e, long key) { return e.virtualKey == key; }, virtualKey);
    return entry ? std::optional<int>(entry->qtKey) : std::nullopt;
}

std::optional<unsigned long> BossKeyMap::KeysymOfVirtualKey(int virtualKey) {
    const auto entry = Find([](const KeyEntry& e, long key) { return e.virtualKey == key; }, virtualKey);
    return entry ? std::optional<unsigned long>(entry->keysym) : std::nullopt;
}

std::optional<int> BossKeyMap::VirtualKeyOfKeysym(unsigned long keysym) {
    // The table holds the lower-case keysyms only, so XK_B (0x42) becomes XK_b (0x62) before the
    // search.
    if (keysym >= XK_A && keysym <= XK_Z) {
        keysym += XK_a - XK_A;
    }
    const auto entry = Find([](const KeyEntry& e, long sym) { return static_cast<long>(e.keysym) == sym; },
                            static_cast<long>(keysym));
    return entry ? std::optional<int>(entry->virtualKey) : std::nullopt;
}

// Alt and Shift swap their bit values, so the number cannot be passed on as it is: Alt with
// Control is 3 in the settings and 6 in the editor.
int BossKeyMap::EditModifiers(int bossModifier) {
    return ((bossModifier & kModAlt) ? kEditAlt : 0) | ((bossModifier & kModControl) ? kEditControl : 0) |
           ((bossModifier & kModShift) ? kEditShift : 0);
}

// The editor has no Windows bit, so a round trip loses it: 9 (Alt and Windows) becomes 4, then 1.
int BossKeyMap::BossModifiers(int editModifiers) {
    return ((editModifiers & kEditAlt) ? kModAlt : 0) | ((editModifiers & kEditControl) ? kModControl : 0) |
           ((editModifiers & kEditShift) ? kModShift : 0);
}

// Here the Windows bit survives: 9 gives Mod1Mask | Mod4Mask.
unsigned int BossKeyMap::X11Modifiers(int bossModifier) {
    return ((bossModifier & kModAlt) ? Mod1Mask : 0u) | ((bossModifier & kModControl) ? ControlMask : 0u) |
           ((bossModifier & kModShift) ? ShiftMask : 0u) | ((bossModifier & kModWin) ? Mod4Mask : 0u);
}
