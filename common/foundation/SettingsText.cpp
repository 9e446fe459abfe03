// The text forms a settings file may be saved in, told apart by its bytes, and its text decoded.
#include "common/foundation/SettingsText.h"

#include "common/foundation/ShiftJISTable.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

// FromUtf8 turns every malformed sequence into U+FFFD, whose own bytes (EF BF BD) are never
// malformed; so the text goes back to exactly the same bytes only when every byte was valid.
bool IsValidUtf8(std::string_view bytes) {
    const std::string copy(bytes);
    return ToUtf8(FromUtf8(copy)) == copy;
}

std::u16string FromUtf16LeUnits(std::string_view bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return text;
}

std::u16string FromShiftJISReplacing(std::string_view bytes) {
    const ShiftJISTable* table = ShiftJISTable::Get();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (table != nullptr) {
            i += table->Decode(in + i, bytes.size() - i, [&text](char16_t unit) { text.push_back(unit); });
            if (i == bytes.size()) {
                break;
            }
        }
        // The code page maps no NUL; the other bytes it stops at have no character.
        text.push_back(in[i] < 0x80 ? static_cast<char16_t>(in[i]) : kReplacement);
        ++i;
    }
    return text;
}

} // namespace

SettingsText SettingsText::Detect(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) {
        return {Form::kUtf16Le, 2};
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        return {Form::kUtf8, 3};
    }
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && IsValidUtf8(bytes)) {
        return {Form::kUtf8, 0};
    }
    return {Form::kShiftJIS, 0};
}

std::u16string SettingsText::Decode(std::string_view bytes) const {
    switch (form) {
    case Form::kUtf16Le:
        return FromUtf16LeUnits(bytes);
    case Form::kUtf8:
        return FromUtf8(std::string(bytes));
    case Form::kShiftJIS:
        break;
    }
    return FromShiftJISReplacing(bytes);
}
