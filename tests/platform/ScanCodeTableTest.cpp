// The native scan code table: evdev and X11/Wayland key codes to the game's key codes.
#include "platform/ScanCodeTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ScanCodeTable, KeysOfAJapaneseKeyboard) {
    struct Case {
        const char* name;
        int evdev;
        int keyCode;
    };
    const Case cases[] = {
        {"Esc", 1, 0x01},
        {"1", 2, 0x02},
        {"0", 11, 0x0B},
        {"minus", 12, 0x0C},
        {"circumflex", 13, 0x90},
        {"Q", 16, 0x10},
        {"P", 25, 0x19},
        {"at", 26, 0x91},
        {"left bracket", 27, 0x1A},
        {"Enter", 28, 0x1C},
        {"left Ctrl", 29, 0x1D},
        {"A", 30, 0x1E},
        {"semicolon", 39, 0x27},
        {"colon", 40, 0x92},
        {"Hankaku", 41, 0x94},
        {"left Shift", 42, 0x2A},
        {"right bracket", 43, 0x1B},
        {"Z", 44, 0x2C},
        {"slash", 53, 0x35},
        {"right Shift", 54, 0x36},
        {"keypad *", 55, 0x37},
        {"space", 57, 0x39},
        {"keypad 7", 71, 0x47},
        {"keypad +", 78, 0x4E},
        {"keypad .", 83, 0x53},
        {"F12", 88, 0x58},
        {"Ro", 89, 0x2B},
        {"Henkan", 92, 0x79},
        {"Katakana/Hiragana", 93, 0x70},
        {"Muhenkan", 94, 0x7B},
        {"keypad Enter", 96, 0x9C},
        {"keypad /", 98, 0xB5},
        {"Up", 103, 0xC8},
        {"Left", 105, 0xCB},
        {"Right", 106, 0xCD},
        {"Down", 108, 0xD0},
        {"Insert", 110, 0xD2},
        {"Delete", 111, 0xD3},
        {"Yen", 124, 0x7D},
        {"nothing", 0, 0},
        {"unused", 84, 0},
        {"too high", 300, 0},
        {"negative", -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::KeyCodeFromEvdev(c.evdev), c.keyCode) << c.name;
        if (c.evdev >= 0) {
            EXPECT_EQ(platform::KeyCodeFromNativeScanCode(static_cast<std::uint32_t>(c.evdev) + 8), c.keyCode)
                << c.name;
        }
    }
    EXPECT_EQ(platform::KeyCodeFromNativeScanCode(102), 123); // Muhenkan, the default left thumb key
    EXPECT_EQ(platform::KeyCodeFromNativeScanCode(100), 121); // Henkan, the default right thumb key
    for (std::uint32_t code : {0u, 7u, 0xFFFFFFFFu, 264u}) {
        EXPECT_EQ(platform::KeyCodeFromNativeScanCode(code), 0) << code;
    }
}

TEST(ScanCodeTable, NoTwoKeysOfTheMainBlockShareACode) {
    // The keys the game's tables use: every code comes from one physical key at most, apart from
    // the deliberate aliases (three kana keys, two Hankaku codes, two keypad commas).
    std::set<int> seen;
    for (int evdev = 1; evdev < 256; ++evdev) {
        const int code = platform::KeyCodeFromEvdev(evdev);
        if (code == 0 || evdev == 85 || evdev == 90 || evdev == 91 || evdev == 121) {
            continue;
        }
        EXPECT_TRUE(seen.insert(code).second) << "evdev " << evdev << " repeats code " << code;
    }
}

} // namespace
