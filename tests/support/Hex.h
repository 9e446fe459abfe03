// Bytes shown as hexadecimal pairs, for failure messages about encoded text.
#pragma once

#include <string>

// "8C 8E 81 43": each byte as two upper-case digits, separated by blanks.
inline std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}
