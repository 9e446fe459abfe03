// String helpers: numbers and text, splitting, case, delimiters, key=value, replace, hex.
#include "common/foundation/StringHelper.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/exec_error.h"

#include <gtest/gtest.h>

namespace {

TEST(IntToString, RadixTenAndSixteen) {
    struct {
        int value;
        int radix;
        const char16_t* text;
    } const cases[] = {
        {0, 10, u"0"},
        {-1, 10, u"-1"},
        {-1, 16, u"ffffffff"},
        {255, 16, u"ff"},
        {2147483647, 10, u"2147483647"},
        {-2147483647 - 1, 10, u"-2147483648"},
        {-2147483647 - 1, 16, u"80000000"},
        {35, 36, u"z"},
        {5, 2, u"101"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntToString(c.value, c.radix), c.text) << c.value << " radix " << c.radix;
    }
    EXPECT_EQ(IntToString(42), u"42");
}

TEST(StringToInt, LeadingBlanksSignAndDigits) {
    struct {
        const char16_t* text;
        int value;
    } const cases[] = {
        {u" 42abc", 42},
        {u"abc", 0},
        {u"", 0},
        {u"-17", -17},
        {u"+8", 8},
        {u"\t\n 5", 5},
        {u"99999999999", 2147483647},
        {u"-99999999999", -2147483647 - 1},
        {u"-", 0},
        {u"1 2", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToInt(c.text), c.value);
    }
}

TEST(SplitString, PiecesKeepInnerEmptiesButNotTheLast) {
    struct {
        const char16_t* text;
        const char16_t* delimiter;
        std::vector<std::u16string> pieces;
    } const cases[] = {
        {u"a//b", u"/", {u"a", u"", u"b"}},
        {u"a/b/", u"/", {u"a", u"b"}},
        {u"/a", u"/", {u"", u"a"}},
        {u"", u"/", {}},
        {u"2009/03/07 21:05:09", u" ", {u"2009/03/07", u"21:05:09"}},
        {u"a\r\nb", u"\r\n", {u"a", u"b"}},
        {u"abc", u"abcd", {u"abc"}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> pieces;
        SplitString(c.text, c.delimiter, pieces);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(SplitString, AppendsAfterWhatTheListHolds) {
    std::vector<std::u16string> pieces{u"x"};
    SplitString(u"a:b", u":", pieces);
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"x", u"a", u"b"}));
}

TEST(CaseMapping, AsciiAndFullWidth) {
    EXPECT_EQ(ToUpper(u"png.Bmp1"), u"PNG.BMP1");
    EXPECT_EQ(ToLower(u"PNG.Bmp1"), u"png.bmp1");
    EXPECT_EQ(ToUpper(u"ａｂ"), u"ＡＢ");
    EXPECT_EQ(ToLower(u"ＡＢ"), u"ａｂ");
    EXPECT_EQ(ToUpper(u"かな漢字"), u"かな漢字");
}

TEST(GetBetween, DelimitersAndMissingClose) {
    EXPECT_EQ(GetBetween(u"[Section]", u"[", u"]"), u"Section");
    EXPECT_EQ(GetBetween(u"key", u"[", u"]"), u"");
    EXPECT_EQ(GetBetween(u"x[a]b]", u"[", u"]"), u"a");
    EXPECT_EQ(GetBetween(u"[]", u"[", u"]"), u"");
    try {
        GetBetween(u"[Section", u"[", u"]");
        FAIL() << "no exception";
    } catch (const exec_error& e) {
        EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(104) + u"[[Section]");
    }
}

TEST(SplitKeyValue, Lines) {
    struct {
        const char16_t* line;
        const char16_t* key;
        const char16_t* value;
    } const cases[] = {
        {u"name = \"a b\"", u"name", u"a b"},
        {u"name=a b", u"name", u"a b"},
        {u"name = a b\"more", u"name", u"a b"},
        {u"my name = x", u"my", u""},
        {u"   ", u"", u""},
        {u"key", u"key", u""},
        {u"\tkey\t=\t v ", u"key", u"v "},
        {u"k=", u"k", u""},
        {u"k=\"\"", u"k", u""},
    };
    for (const auto& c : cases) {
        std::u16string key = u"old", value = u"old";
        SplitKeyValue(c.line, key, value);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ReplaceAll, SearchesAgainFromTheStart) {
    EXPECT_EQ(ReplaceAll(u"a\r\nb\r\n", u"\r\n", u"\n"), u"a\nb\n");
    EXPECT_EQ(ReplaceAll(u"\r\r\n\n", u"\r\n", u"\n"), u"\n\n");
    EXPECT_EQ(ReplaceAll(u"abc", u"x", u"y"), u"abc");
    EXPECT_EQ(ReplaceAll(u"", u"x", u"y"), u"");
}

TEST(Hex, BytesBothWays) {
    const std::vector<unsigned char> bytes = HexToBytes(u"00ff7F");
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0x00, 0xFF, 0x7F}));
    EXPECT_EQ(BytesToHex(static_cast<int>(bytes.size()), bytes.data()), u"00ff7f");
    EXPECT_EQ(HexToBytes(u""), std::vector<unsigned char>{});
    // Pairs without a digit give 0; a sign and blanks are read as the C library reads them.
    EXPECT_EQ(HexToBytes(u"zz-1 a"), (std::vector<unsigned char>{0x00, 0xFF, 0x0A}));
    // A lone last character is read as a pair of its own.
    EXPECT_EQ(HexToBytes(u"abc"), (std::vector<unsigned char>{0xAB, 0x0C}));
    EXPECT_EQ(BytesToHex(0, nullptr), u"");
}

} // namespace
