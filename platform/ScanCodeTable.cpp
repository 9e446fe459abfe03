// The one table from the keyboard's native scan codes to the key codes the game speaks.
#include "platform/ScanCodeTable.h"

#include <array>

namespace platform {

namespace {

struct ScanCodeEntry {
    int evdev;
    int keyCode;
};

// The keys whose code is not their evdev code. Every other evdev code from 1 to 88 (the keys of
// the classic keyboard, Esc to F12) equals its key code.
constexpr ScanCodeEntry kDifferent[] = {
    {13, 0x90},  // ^ (US =): CIRCUMFLEX
    {26, 0x91},  // @ (US [): AT
    {27, 0x1A},  // [ (US ]): LBRACKET
    {40, 0x92},  // : (US '): COLON
    {41, 0x94},  // Hankaku/Zenkaku (US `): KANJI
    {43, 0x1B},  // ] (US \): RBRACKET
    {84, 0},     // no key
    {85, 0x94},  // Zenkaku/Hankaku where the keyboard reports it apart: KANJI
    {89, 0x2B},  // ろ (Ro): BACKSLASH
    {90, 0x70},  // Katakana: KANA
    {91, 0x70},  // Hiragana: KANA
    {92, 0x79},  // Henkan: CONVERT
    {93, 0x70},  // Katakana/Hiragana: KANA
    {94, 0x7B},  // Muhenkan: NOCONVERT
    {95, 0xB3},  // keypad Japanese comma: NUMPADCOMMA
    {96, 0x9C},  // keypad Enter: NUMPADENTER
    {97, 0x9D},  // right Ctrl: RCONTROL
    {98, 0xB5},  // keypad /: DIVIDE
    {99, 0xB7},  // SysRq / Print: SYSRQ
    {100, 0xB8}, // right Alt: RMENU
    {102, 0xC7}, // Home
    {103, 0xC8}, // Up
    {104, 0xC9}, // Page Up
    {105, 0xCB}, // Left
    {106, 0xCD}, // Right
    {107, 0xCF}, // End
    {108, 0xD0}, // Down
    {109, 0xD1}, // Page Down
    {110, 0xD2}, // Insert
    {111, 0xD3}, // Delete
    {113, 0xA0}, // Mute
    {114, 0xAE}, // Volume down
    {115, 0xB0}, // Volume up
    {116, 0xDE}, // Power
    {117, 0x8D}, // keypad =: NUMPADEQUALS
    {119, 0xC5}, // Pause
    {121, 0xB3}, // keypad comma: NUMPADCOMMA
    {124, 0x7D}, // Yen: YEN
    {125, 0xDB}, // left Windows: LWIN
    {126, 0xDC}, // right Windows: RWIN
    {127, 0xDD}, // Menu: APPS
    {142, 0xDF}, // Sleep
    {143, 0xE3}, // Wake
    {163, 0x99}, // next track: NEXTTRACK
    {164, 0xA2}, // play/pause: PLAYPAUSE
    {166, 0xA4}, // stop: MEDIASTOP
};

constexpr int kTableSize = 256;

constexpr std::array<unsigned char, kTableSize> MakeTable() {
    std::array<unsigned char, kTableSize> table{};
    for (int code = 1; code <= 88; ++code) {
        table[code] = static_cast<unsigned char>(code);
    }
    for (const ScanCodeEntry& e : kDifferent) {
        table[e.evdev] = static_cast<unsigned char>(e.keyCode);
    }
    return table;
}

constexpr std::array<unsigned char, kTableSize> kTable = MakeTable();

} // namespace

int KeyCodeFromEvdev(int evdevCode) {
    if (evdevCode < 0 || evdevCode >= kTableSize) {
        return 0;
    }
    return kTable[evdevCode];
}

int KeyCodeFromNativeScanCode(std::uint32_t nativeScanCode) {
    if (nativeScanCode < 8 || nativeScanCode - 8 >= static_cast<std::uint32_t>(kTableSize)) {
        return 0;
    }
    return KeyCodeFromEvdev(static_cast<int>(nativeScanCode - 8));
}

} // namespace platform
