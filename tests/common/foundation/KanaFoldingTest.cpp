// Folding of one character: hiragana and katakana, full-width case, full-width to ASCII.
#include "common/foundation/KanaFolding.h"

#include <gtest/gtest.h>

namespace {

using Fold = std::u16string (*)(const std::u16string&);

// Checks four single-character folding functions through one table of function pointers, then
// sweeps code ranges to confirm that the kana mappings undo each other. A row pairs a function
// with its input and exact output, and the name identifies it on failure.
struct Case {
    const char* name;
    Fold fold;
    std::u16string in;
    std::u16string out;
};

TEST(KanaFolding, Table) {
    // The kana and upper-case folds return one unit: かな gives only カ, and empty input gives a
    // single NUL. FullWidthToAscii differs, returning empty input as empty and #x whole.
    const Case cases[] = {
        {"hira ぁ", HiraganaToKatakana, u"ぁ", u"ァ"},
        {"hira ゖ", HiraganaToKatakana, u"\u3096", u"\u30F6"},
        {"hira ゔ", HiraganaToKatakana, u"\u3094", u"\u30F4"},
        {"hira ー", HiraganaToKatakana, u"ー", u"ー"},
        {"hira かな", HiraganaToKatakana, u"かな", u"カ"},
        {"hira ゛", HiraganaToKatakana, u"\u309B", u"\u309B"},
        {"hira empty", HiraganaToKatakana, u"", std::u16string(1, u'\0')},
        {"kata ヴ", KatakanaToHiragana, u"ヴ", u"\u3094"},
        {"kata ヷ", KatakanaToHiragana, u"\u30F7", u"\u30F7"},
        {"kata ァ", KatakanaToHiragana, u"ァ", u"ぁ"},
        {"kata ー", KatakanaToHiragana, u"ー", u"ー"},
        {"kata empty", KatakanaToHiragana, u"", std::u16string(1, u'\0')},
        {"upper ｚ", FullWidthLowerToUpper, u"ｚ", u"Ｚ"},
        {"upper Ａ", FullWidthLowerToUpper, u"Ａ", u"Ａ"},
        {"upper ab", FullWidthLowerToUpper, u"ａｂ", u"Ａ"},
        {"upper empty", FullWidthLowerToUpper, u"", std::u16string(1, u'\0')},
        {"ascii ０", FullWidthToAscii, u"０", u"0"},
        {"ascii ９", FullWidthToAscii, u"９", u"9"},
        {"ascii Ｚ", FullWidthToAscii, u"Ｚ", u"Z"},
        {"ascii ｚ", FullWidthToAscii, u"ｚ", u"z"},
        {"ascii ＃", FullWidthToAscii, u"＃", u"＃"},
        {"ascii ａｂ", FullWidthToAscii, u"ａｂ", u"a"},
        {"ascii #x", FullWidthToAscii, u"#x", u"#x"},
        {"ascii empty", FullWidthToAscii, u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fold(c.in), c.out) << c.name;
    }
}

TEST(KanaFolding, WholeRangesRoundTrip) {
    for (char16_t c = 0x3041; c <= 0x3096; ++c) {
        const std::u16string k = HiraganaToKatakana(std::u16string(1, c));
        // The two kana blocks lie 0x60 apart, so 0x3041 must become 0x30A1.
        EXPECT_EQ(k[0], c + 0x60);
        EXPECT_EQ(KatakanaToHiragana(k), std::u16string(1, c));
    }
    // Subtracting 0x60 from 0x30F7 would give 0x3097, just past the hiragana range above, so these
    // characters must stay unchanged.
    for (char16_t c = 0x30F7; c <= 0x30FF; ++c) {
        EXPECT_EQ(KatakanaToHiragana(std::u16string(1, c)), std::u16string(1, c));
    }
}

} // namespace
