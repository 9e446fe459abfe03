// The text forms a settings file may be saved in, told apart by its bytes, and its text decoded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A settings file is UTF-16LE when it starts with FF FE (the form the programs write), UTF-8 when it
// starts with EF BB BF or its bytes are valid UTF-8 holding a byte above 0x7F (a text editor's
// save), and Shift-JIS (code page 932, the older profile's form) otherwise, plain ASCII included,
// which reads the same in either one-byte form. Any thread.
struct SettingsText {
    enum class Form { kUtf16Le, kUtf8, kShiftJIS };

    Form form = Form::kShiftJIS;
    // The bytes of the byte-order mark at the start: 2 for FF FE, 3 for EF BB BF, else 0.
    std::size_t markSize = 0;

    // The form of a whole file's bytes.
    static SettingsText Detect(std::string_view bytes);

    // `bytes` (without the mark) as text in `form`. Never fails: a lone last byte of UTF-16LE is
    // dropped, and every byte that does not decode (a malformed UTF-8 sequence, a byte or pair that
    // code page 932 does not map) becomes U+FFFD, the bytes around it reading as they are. NUL
    // bytes stay U+0000. Line ends are not touched.
    std::u16string Decode(std::string_view bytes) const;
};
