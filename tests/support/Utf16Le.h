// UTF-16LE byte fixtures for file-format tests, and text found in UTF-16LE files (the logs).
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

// Where `text` first stands in the UTF-16LE `bytes` at or after byte `from`; npos when it does
// not. A match at an odd offset straddles two characters and does not count.
inline std::size_t Utf16LeFind(const std::string& bytes, const std::u16string& text, std::size_t from = 0) {
    const std::string wanted = Utf16Le(text, false);
    std::size_t at = bytes.find(wanted, from);
    while (at != std::string::npos && at % 2 != 0) {
        at = bytes.find(wanted, at + 1);
    }
    return at;
}

// How many times `text` stands in the UTF-16LE `bytes`.
inline int Utf16LeCount(const std::string& bytes, const std::u16string& text) {
    int count = 0;
    for (std::size_t at = Utf16LeFind(bytes, text); at != std::string::npos;
         at = Utf16LeFind(bytes, text, at + 1)) {
        ++count;
    }
    return count;
}
