// Base64 of wide characters by their low 8 bits, with 72-character lines.
#include "common/foundation/Base64Encoder.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using Encoder = Base64Encoder<std::u16string::const_iterator, std::back_insert_iterator<std::u16string>>;

// Passes true as the last argument, which pads a short final group in the same call, so no Flush
// follows. Each call has a fresh encoder, so its column starts at zero.
std::u16string Encode(const std::u16string& input) {
    std::u16string out;
    Encoder encoder;
    encoder.Encode(input.begin(), input.end(), std::back_inserter(out), true);
    return out;
}

std::u16string Repeat(char16_t c, size_t count) {
    return std::u16string(count, c);
}

TEST(Base64Encoder, MatchesTheStandardAlphabetAndPadding) {
    struct Case {
        std::u16string input;
        std::u16string output;
    };
    // For "f", 0x66 splits into 011001 and 100000, that is 25 (Z) and 32 (g), then two pads.
    // U+3042 and U+0141 count as 0x42 and 0x41 and give "QkE=".
    const Case cases[] = {
        // RFC 4648 test vectors
        {u"", u""},
        {u"f", u"Zg=="},
        {u"fo", u"Zm8="},
        {u"foo", u"Zm9v"},
        {u"foob", u"Zm9vYg=="},
        {u"fooba", u"Zm9vYmE="},
        {u"foobar", u"Zm9vYmFy"},
        {u"Aladdin:open sesame", u"QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {u"\u00ff\u00fe\u00fd", u"//79"},
        // above 255: the low 8 bits
        {u"\u3042\u0141", u"QkE="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf8(Encode(c.input)), ToUtf8(c.output)) << ToUtf8(c.input);
    }
}

TEST(Base64Encoder, BreaksAfterEvery72Characters) {
    std::u16string expected54; // "AAA" gives "QUFB"
    for (int i = 0; i < 18; ++i) {
        expected54 += u"QUFB";
    }
    // The 54 bytes make 18 groups of four characters, exactly 72, and the break follows at once
    // even with no input left.
    EXPECT_EQ(Encode(Repeat(u'A', 54)), expected54 + u"\r\n");
    EXPECT_EQ(Encode(Repeat(u'A', 55)), expected54 + u"\r\nQQ==");
    EXPECT_EQ(Encode(Repeat(u'A', 108)), expected54 + u"\r\n" + expected54 + u"\r\n");
    EXPECT_EQ(Encode(Repeat(u'A', 57)), expected54 + u"\r\nQUFB");
}

TEST(Base64Encoder, InputInPiecesKeepsItsGroupsAndColumn) {
    // These 56 characters are 18 groups and two over; the cuts at 1 and 53 both fall inside a
    // group.
    const std::u16string text = Repeat(u'A', 50) + u"foobar";
    std::u16string out;
    Encoder encoder;
    auto it = std::back_inserter(out);
    it = encoder.Encode(text.begin(), text.begin() + 1, it, false); // "A" waits
    EXPECT_EQ(out, u"");
    it = encoder.Encode(text.begin() + 1, text.begin() + 53, it, false);
    it = encoder.Encode(text.begin() + 53, text.end(), it, false); // the last "r" waits
    encoder.Flush(it);
    EXPECT_EQ(out, Encode(text));
    // Makes sure the text is long enough for a line break, or the column would go untested.
    EXPECT_NE(out.find(u"\r\n"), std::u16string::npos);
}

} // namespace
