// Folding of one character onto the forms the input engine compares: katakana, capitals, ASCII.
#include "common/foundation/KanaFolding.h"

namespace {

// Shifts the first code unit of a text by a fixed distance when it lies in a given range. Three of
// the foldings share Fold, which drops whatever follows that unit and turns an empty text into a
// single U+0000; FullWidthToAscii tests its own ranges and leaves an empty text empty.
char16_t First(const std::u16string& text) {
    return text.empty() ? u'\0' : text[0];
}

std::u16string Fold(const std::u16string& text, char16_t low, char16_t high, int change) {
    char16_t c = First(text);
    if (c >= low && c <= high) {
        c = static_cast<char16_t>(c + change);
    }
    return std::u16string(1, c);
}

} // namespace

std::u16string HiraganaToKatakana(const std::u16string& text) {
    return Fold(text, u'\u3041', u'\u3096', 0x60);
}

std::u16string KatakanaToHiragana(const std::u16string& text) {
    return Fold(text, u'\u30A1', u'\u30F6', -0x60);
}

std::u16string FullWidthLowerToUpper(const std::u16string& text) {
    return Fold(text, u'\uFF41', u'\uFF5A', -0x20);
}

std::u16string FullWidthToAscii(const std::u16string& text) {
    const char16_t c = First(text);
    if ((c >= u'\uFF10' && c <= u'\uFF19') || (c >= u'\uFF21' && c <= u'\uFF3A') ||
        (c >= u'\uFF41' && c <= u'\uFF5A')) {
        // The sum passes 0xFFFF and the cast keeps its low 16 bits: U+FF21 + 0x120 = 0x10041,
        // which becomes 0x41, "A".
        return std::u16string(1, static_cast<char16_t>(c + 0x120));
    }
    return text;
}
