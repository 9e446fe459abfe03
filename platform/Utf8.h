// UTF-16 to UTF-8 and back, for file names, Qt-free system calls and environment text.
#pragma once

#include <string>

// Unpaired surrogates become U+FFFD.
std::string ToUtf8(const std::u16string& text);
// Malformed sequences become U+FFFD.
std::u16string FromUtf8(const std::string& text);
