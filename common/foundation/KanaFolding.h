// Folding of one character onto the forms the input engine compares: katakana, capitals, ASCII.
#pragma once

#include <string>

// Each looks at the first code unit of `text` only (an empty text counts as U+0000).

// U+3041..U+3096 plus 0x60; always a one-unit result (other units unchanged).
std::u16string HiraganaToKatakana(const std::u16string& text);
// U+30A1..U+30F6 minus 0x60; always a one-unit result.
std::u16string KatakanaToHiragana(const std::u16string& text);
// U+FF41..U+FF5A minus 0x20; always a one-unit result.
std::u16string FullWidthLowerToUpper(const std::u16string& text);
// Full-width digits and letters to ASCII (one unit); anything else returns the whole text.
std::u16string FullWidthToAscii(const std::u16string& text);
