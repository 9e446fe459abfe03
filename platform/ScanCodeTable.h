// The one table from the keyboard's native scan codes to the key codes the game speaks.
#pragma once

#include <cstdint>

namespace platform {

// Key codes are the scan codes of the original platform's keyboard interface as it reports them
// for a Japanese (JIS) keyboard: keys are named by their JIS legend, so the key right of "0"/"-"
// is CIRCUMFLEX 0x90, the "@" key AT 0x91, the "[" key LBRACKET 0x1A, the ":" key COLON 0x92,
// the "]" key RBRACKET 0x1B, the "ろ" key BACKSLASH 0x2B, the key left of "1" KANJI 0x94, the
// yen key YEN 0x7D, Muhenkan 0x7B, Henkan 0x79, Katakana/Hiragana 0x70; the extended keys (arrows,
// keypad Enter, Insert, Delete...) have their 0x80-and-above codes. An English keyboard read
// through the same table gives the codes that the English keyboard layout of the romaji tables
// expects (its "=" key is 0x90, "[" 0x91, "]" 0x1A, "'" 0x92, "\" 0x1B, "`" 0x94).

// The key code of a Linux input (evdev) key code, or 0 for a key the game has no code for.
int KeyCodeFromEvdev(int evdevCode);

// The key code of a native scan code as Qt reports it on X11 (xcb) and Wayland: the XKB key
// code, which is the evdev code plus 8. 0 for codes below 8 and keys without a code.
int KeyCodeFromNativeScanCode(std::uint32_t nativeScanCode);

} // namespace platform
