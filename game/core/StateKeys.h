// The key codes that the game states compare: whole codes, so a key held with Shift is another key.
#pragma once

#include "input/KeyCode.h"

namespace StateKeys {
constexpr KeyCode kEsc = 1;
constexpr KeyCode kEnter = 28;
constexpr KeyCode kUp = 200;
constexpr KeyCode kDown = 208;
constexpr KeyCode kPageUp = 201;
constexpr KeyCode kPageDown = 209;
constexpr KeyCode kLeft = 203;
constexpr KeyCode kRight = 205;
} // namespace StateKeys
