// The key code: one key press as the input engine sees it.
#pragma once

#include <cstdint>

// Bits 0-7 hold the keyboard scan code (0x1E for A, 0x39 for the space bar, 0x7D for Yen); the
// flags below say which modifier went with it. Key codes are compared as whole numbers: A, Shift+A
// and left-thumb+A are three different keys.
using KeyCode = std::int32_t;

constexpr KeyCode kKeyShift = 0x100;      // Shift was held while the key went down
constexpr KeyCode kKeyLeftThumb = 0x200;  // chord with the left thumb key (thumb-shift input)
constexpr KeyCode kKeyRightThumb = 0x400; // chord with the right thumb key (thumb-shift input)
