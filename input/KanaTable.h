// The key names and shared pieces of the three kana dictionaries (JIS kana, 50-on, NICOLA).
#pragma once

#include "input/KeyCode.h"
#include "input/KeyDictionary.h"

#include <initializer_list>
#include <span>

namespace kana_table {

// Keys by the name of their scan code (JIS legends; see platform/ScanCodeTable.h).
namespace key {
constexpr KeyCode K1 = 0x02, K2 = 0x03, K3 = 0x04, K4 = 0x05, K5 = 0x06, K6 = 0x07, K7 = 0x08, K8 = 0x09,
                  K9 = 0x0A, K0 = 0x0B;
constexpr KeyCode MINUS = 0x0C, CIRCUMFLEX = 0x90, YEN = 0x7D;
constexpr KeyCode Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16, I = 0x17, O = 0x18,
                  P = 0x19;
constexpr KeyCode AT = 0x91, LBRACKET = 0x1A;
constexpr KeyCode A = 0x1E, S = 0x1F, D = 0x20, F = 0x21, G = 0x22, H = 0x23, J = 0x24, K = 0x25, L = 0x26;
constexpr KeyCode SEMICOLON = 0x27, COLON = 0x92, RBRACKET = 0x1B;
constexpr KeyCode Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F, B = 0x30, N = 0x31, M = 0x32;
constexpr KeyCode COMMA = 0x33, PERIOD = 0x34, SLASH = 0x35, BACKSLASH = 0x2B, SPACE = 0x39;
} // namespace key

constexpr KeyCode Shift(KeyCode k) {
    return k | kKeyShift;
}
constexpr KeyCode LT(KeyCode k) {
    return k | kKeyLeftThumb;
}
constexpr KeyCode RT(KeyCode k) {
    return k | kKeyRightThumb;
}

// One chunk (a single character) typed by one key or by a sequence of keys.
struct Row {
    const char16_t* chunk;
    KeyCode first;
    KeyCode second = 0; // 0: one key only
};

// Adds the entry of `chunk` with `keys` and empty rules; its display text is the hiragana of a
// katakana from ァ to ヶ other than ヴ, and the chunk itself for anything else.
void Add(KeyDictionary& dictionary, const char16_t* chunk, std::initializer_list<KeyCode> keys);
void Add(KeyDictionary& dictionary, const Row& row);
// Adds every row of a table, in order.
void Add(KeyDictionary& dictionary, std::span<const Row> rows);

// The 95 ASCII characters, one key each, the same in all three kana dictionaries.
void AddAsciiBlock(KeyDictionary& dictionary);

} // namespace kana_table
