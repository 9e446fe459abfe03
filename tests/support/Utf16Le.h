// UTF-16LE byte fixtures for file-format tests.
#pragma once

#include <string>

// The code units of `text` as little-endian bytes, with FF FE in front when `bom` is set.
inline std::string Utf16Le(const std::u16string& text, bool bom = true) {
    std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}
