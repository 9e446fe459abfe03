// The default word list: Shift-JIS in the game's format, one group of at least 300 words whose readings
// every input method can type, and the same words as its UTF-8 source.
#include <gtest/gtest.h>

#include "tests/assets/AssetPaths.h"
#include "tests/assets/WordListCheck.h"
#include "tests/support/TempDir.h"

namespace {

// These tests hold the shipped Shift-JIS word list to WordListProblems, then compare its decoded
// text with the UTF-8 source, and finally feed small hand-made lists to WordListProblems to show
// that it reports faults. The first test depends on the last: an empty result means something only
// if the checker does find faults.
std::string ReadUtf8Source() {
    return TempDir::ReadFile(AssetPath("source/word.txt"));
}

} // namespace

TEST(WordList, ShippedListIsSound) {
    const std::string bytes = TempDir::ReadFile(AssetPath("word/word.txt"));
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::string> problems = WordListProblems(bytes);
    for (const std::string& problem : problems) {
        ADD_FAILURE() << problem;
    }
    EXPECT_GE(ReadWordPairs(DecodeShiftJis(bytes)).size(), 300u);
}

TEST(WordList, ShippedListHoldsTheWordsOfItsSource) {
    // The list is generated from source/word.txt; a stale list would ship other words than reviewed.
    const std::u16string decoded = DecodeShiftJis(TempDir::ReadFile(AssetPath("word/word.txt")));
    std::string utf8;
    for (char16_t c : decoded) {
        // The source is compared with bare LF line ends, so the CR of each CR LF is dropped before
        // encoding.
        if (c == u'\r') {
            continue;
        }
        // UTF-8 is built by hand from one UTF-16 unit at a time. Three bytes are enough because
        // code page 932 has no character outside the Basic Multilingual Plane, so no surrogate
        // pairs occur. For example 猫, U+732B, becomes E7 8C AB.
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    EXPECT_EQ(utf8, ReadUtf8Source());
}

TEST(WordList, FaultsInAListAreFound) {
    struct Case {
        std::string bytes;
        const char* expected; // part of the message that must be reported
    };
    const Case cases[] = {
        {EncodeShiftJis(u"猫\r\nねこ\r\n"), nullptr},
        {EncodeShiftJis(u"猫\r\nねこ\r\n\r\n犬\r\nいぬ\r\n"), "empty line"},
        {EncodeShiftJis(u"猫\nねこ\n"), "CR LF"},
        {EncodeShiftJis(u"猫\r\nねこ"), "no line end"},
        {EncodeShiftJis(u"猫\r\nねこ\r\n犬\r\n"), "odd number"},
        {EncodeShiftJis(u"猫\r\nネコ\r\n"), "cannot be typed"},
        {EncodeShiftJis(u"猫\r\nねこ！\r\n"), "cannot be typed"},
        {EncodeShiftJis(u"猫\r\nゎ\r\n"), "cannot be typed"},
        {EncodeShiftJis(u"猫\r\nneko\r\n"), "cannot be typed"},
        {EncodeShiftJis(u"猫　\r\nねこ\r\n"), "blank"},
        {EncodeShiftJis(u"猫\r\nねこ\r\n猫\r\nねこー\r\n"), "repeated"},
        {EncodeShiftJis(u"猫\r\nねこねこねこねこねこ\r\n"), "too long"},
        {std::string("\x94\x4C\r\n\x82\r\n"), "not Shift-JIS"},
    };
    for (const Case& c : cases) {
        // The limit of 8 instead of the default 24 lets a reading of ten kana count as too long.
        const std::vector<std::string> problems = WordListProblems(c.bytes, 8);
        if (c.expected == nullptr) {
            // The message after << is evaluated only when the expectation fails, so front() is not
            // called on an empty vector.
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        bool reported = false;
        for (const std::string& problem : problems) {
            // One matching message is enough, since a broken list may give further messages as a
            // consequence.
            reported = reported || problem.find(c.expected) != std::string::npos;
        }
        EXPECT_TRUE(reported) << "expected a problem with '" << c.expected << "'";
    }
}
