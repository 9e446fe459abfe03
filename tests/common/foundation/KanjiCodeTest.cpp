// Shift-JIS, JIS, EUC and UTF-16 readers and writers, lines, and the code page 932 tables.
#include "common/foundation/KanjiCode.h"
#include "common/foundation/KanjiLine.h"
#include "common/foundation/KanjiReaderEUC.h"
#include "common/foundation/KanjiReaderJIS.h"
#include "common/foundation/KanjiReaderSJIS.h"
#include "common/foundation/KanjiReaderUnicode.h"
#include "common/foundation/KanjiWriterEUC.h"
#include "common/foundation/KanjiWriterJIS.h"
#include "common/foundation/KanjiWriterSJIS.h"
#include "common/foundation/KanjiWriterUnicode.h"
#include "common/foundation/ShiftJISTable.h"
#include "common/foundation/TextCodeSetup.h"
#include "common/foundation/basic_imemorystream.h"

#include "tests/support/Hex.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The internal form of a wide text.
std::string Internal(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

std::vector<std::string> ReadAllLines(KanjiReader& reader, std::istream& in) {
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(in, line)) {
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

TEST(TextCodeSetup, ConverterOpensAndAnUnknownOneIsRefused) {
    EXPECT_TRUE(SetupTextCodes());
    EXPECT_TRUE(SetupTextCodes());
    EXPECT_EQ(std::u16string(kStartupFailureText), u"起動に失敗しました。");
    EXPECT_THROW(ShiftJISTable("NO-SUCH-CODE-PAGE"), std::runtime_error);
}

TEST(SJISToInternal, ExamplesAndFailures) {
    KanjiReaderSJIS reader("");
    struct {
        std::string sjis;
        std::string internal; // expected, or the part before the failure
        bool fails;
    } const cases[] = {
        {"\x82\xA0", "\x30\x42", false},
        {"A", std::string("\x00\x41", 2), false},
        {"\xB1", "\xFF\x71", false},
        {"\x82\x20", "", true},
        {"\x82", "", true},
        {std::string("\x00", 1), "", true},
        {"A\x82", std::string("\x00\x41", 2), true},
        {std::string("\x82\xA0\x00", 3), "\x30\x42", true},
        {"\x81\x5F", "\xFF\x3C", false},                 // ＼
        {"\x87\x40", "\x24\x60", false},                 // ① (NEC special row)
        {"\xFA\x40", "\x21\x70", false},                 // ⅰ (IBM extension)
        {"\xF0\x40", std::string("\xE0\x00", 2), false}, // user-defined area
        {"\x80", "", true},                              // bytes the code page leaves unmapped
        {"\xA0", "", true},
        {"\xFD", "", true},
        {"\x81\x7F", "", true}, // 0x7F is never a trail byte
    };
    for (const auto& c : cases) {
        std::string internal;
        if (c.fails) {
            EXPECT_THROW(reader.SJISToInternal(c.sjis, internal), KanjiReader::cant_convert) << Hex(c.sjis);
        } else {
            EXPECT_NO_THROW(reader.SJISToInternal(c.sjis, internal)) << Hex(c.sjis);
        }
        EXPECT_EQ(Hex(internal), Hex(c.internal)) << Hex(c.sjis);
    }
    // The output is appended to.
    std::string internal = "ab";
    reader.SJISToInternal("A", internal);
    EXPECT_EQ(internal, std::string("ab\x00\x41", 4));
}

TEST(InternalToSJIS, ExamplesAndFailures) {
    KanjiWriterSJIS writer("");
    struct {
        std::u16string text;
        std::string sjis;
        bool fails;
    } const cases[] = {
        {u"あ", "\x82\xA0", false},
        {u"A", "A", false},
        {u"ｱ", "\xB1", false},
        {std::u16string(1, u'\0'), "", true},
        {u"A€", "A", true},          // not in code page 932
        {u"x\U0001F600", "x", true}, // a surrogate pair
        {u"漢字", "\x8A\xBF\x8E\x9A", false},
        {u"∵", "\x81\xE6", false}, // one of the code page's duplicates:
                                   // the first form
        {u"髙", "\xFB\xFC", false},
    };
    for (const auto& c : cases) {
        std::string sjis;
        if (c.fails) {
            EXPECT_THROW(writer.InternalToSJIS(Internal(c.text), sjis), KanjiWriter::cant_convert);
        } else {
            EXPECT_NO_THROW(writer.InternalToSJIS(Internal(c.text), sjis));
        }
        EXPECT_EQ(Hex(sjis), Hex(c.sjis));
    }
}

// Every byte and pair that code page 932 maps comes back as the same character.
TEST(ShiftJISTable, EveryMappedCharacterRoundTrips) {
    const ShiftJISTable* table = ShiftJISTable::Get();
    ASSERT_NE(table, nullptr);
    int mapped = 0;
    for (unsigned int lead = 0; lead < 256; ++lead) {
        for (unsigned int trail = 0; trail < (ShiftJISTable::IsLead(lead) ? 256u : 1u); ++trail) {
            const char16_t unit =
                ShiftJISTable::IsLead(lead) ? table->DecodePair(lead, trail) : table->DecodeSingle(lead);
            if (unit == 0) {
                continue;
            }
            ++mapped;
            const std::uint16_t code = table->Encode(unit);
            ASSERT_NE(code, 0) << std::hex << lead << " " << trail;
            const char16_t back =
                code < 0x100 ? table->DecodeSingle(code) : table->DecodePair(code >> 8, code & 0xFF);
            EXPECT_EQ(back, unit) << std::hex << lead << " " << trail;
        }
    }
    // ASCII and control characters without NUL (127), half-width katakana (63), and 7724 pairs
    // (JIS X 0208, the NEC and IBM extensions and 1880 user-defined characters).
    EXPECT_EQ(mapped, 127 + 63 + 7724 + 1880);
}

TEST(KanjiReaderSJIS, ReadLineEndsAtLfCrAndCrLf) {
    const std::string bytes = "a\rb\nc\r\nd";
    struct {
        std::string lineEnd;
        std::vector<std::string> lines;
    } const cases[] = {
        {"\r\n", {"a\r\n", "b\r\n", "c\r\n", "d"}},
        {"", {"a", "b", "c", "d"}},
        {"\n", {"a\n", "b\n", "c\n", "d"}},
    };
    for (const auto& c : cases) {
        KanjiReaderSJIS reader(c.lineEnd);
        imemorystream in(bytes.data(), bytes.size());
        EXPECT_EQ(ReadAllLines(reader, in), c.lines);
        EXPECT_TRUE(in.eof());
        std::string more;
        EXPECT_FALSE(reader.ReadLine(in, more));
    }
    // A CR as the last byte still ends its line with the line end; empty lines are lines.
    KanjiReaderSJIS reader("|");
    std::istringstream in("\r\n\nx\r");
    EXPECT_EQ(ReadAllLines(reader, in), std::vector<std::string>({"|", "|", "x|"}));
}

// A stream buffer handing out one byte at a time that never takes a byte back, like a pipe.
class OneByteBuffer : public std::streambuf {
public:
    explicit OneByteBuffer(std::string bytes, bool seekable)
        : bytes_(std::move(bytes)), seekable_(seekable) {}

protected:
    int_type underflow() override {
        if (next_ >= bytes_.size()) {
            return traits_type::eof();
        }
        current_ = bytes_[next_++];
        setg(&current_, &current_, &current_ + 1);
        return traits_type::to_int_type(current_);
    }
    int_type pbackfail(int_type) override { return traits_type::eof(); }
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override {
        if (!seekable_ || dir != std::ios::cur) {
            return pos_type(off_type(-1));
        }
        // The position of the next byte to read.
        const off_type position = static_cast<off_type>(next_) - (egptr() - gptr()) + off;
        if (position < 0 || position > static_cast<off_type>(bytes_.size())) {
            return pos_type(off_type(-1));
        }
        next_ = static_cast<std::size_t>(position);
        setg(nullptr, nullptr, nullptr);
        return pos_type(position);
    }

private:
    std::string bytes_;
    bool seekable_;
    std::size_t next_ = 0;
    char current_ = 0;
};

// A stream buffer without a get area: every byte comes from underflow and uflow.
class NoAreaBuffer : public std::streambuf {
public:
    explicit NoAreaBuffer(std::string bytes) : bytes_(std::move(bytes)) {}

protected:
    int_type underflow() override {
        return next_ < bytes_.size() ? traits_type::to_int_type(bytes_[next_]) : traits_type::eof();
    }
    int_type uflow() override {
        return next_ < bytes_.size() ? traits_type::to_int_type(bytes_[next_++]) : traits_type::eof();
    }

private:
    std::string bytes_;
    std::size_t next_ = 0;
};

TEST(KanjiReader, LinesFromAnyKindOfStream) {
    // Lines of many lengths (empty ones too) with all three kinds of break, longer than a file
    // stream's buffer in places.
    std::string bytes;
    std::vector<std::string> expected;
    const char* breaks[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 400; ++i) {
        std::string line(static_cast<std::size_t>((i * 7919) % 23000 / (i % 5 + 1)),
                         static_cast<char>('a' + i % 26));
        bytes += line;
        bytes += breaks[i % 3];
        expected.push_back(line + "|");
    }
    bytes += "last";
    expected.push_back("last");

    TempDir dir;
    TempDir::WriteFile(dir / "text.txt", bytes);
    {
        std::ifstream in(dir / "text.txt", std::ios::binary);
        KanjiReaderSJIS reader("|");
        EXPECT_EQ(ReadAllLines(reader, in), expected);
    }
    {
        std::ifstream in;
        in.rdbuf()->pubsetbuf(nullptr, 0);
        in.open(dir / "text.txt", std::ios::binary);
        KanjiReaderSJIS reader("|");
        EXPECT_EQ(ReadAllLines(reader, in), expected);
    }
    {
        NoAreaBuffer buffer(bytes);
        std::istream in(&buffer);
        KanjiReaderSJIS reader("|");
        EXPECT_EQ(ReadAllLines(reader, in), expected);
    }
    {
        imemorystream in(bytes.data(), bytes.size());
        KanjiReaderSJIS reader("|");
        EXPECT_EQ(ReadAllLines(reader, in), expected);
        EXPECT_TRUE(in.eof());
    }
}

// The byte after a lone CR stays in the stream, whether or not the stream takes bytes back.
TEST(KanjiReader, LoneCrNeverNeedsAPutBack) {
    {
        OneByteBuffer buffer("a\rb\rc", false);
        std::istream in(&buffer);
        KanjiReaderSJIS reader("");
        EXPECT_EQ(ReadAllLines(reader, in), std::vector<std::string>({"a", "b", "c"}));
    }
    {
        // UTF-16LE: a CR b CR CR LF c
        const std::string bytes("a\0\r\0b\0\r\0\r\0\n\0c\0", 14);
        {
            // No put-back, but the stream can seek: the reader steps back that way.
            OneByteBuffer buffer(bytes, true);
            std::istream in(&buffer);
            KanjiReaderUnicode reader("", ByteOrder::LittleEndian);
            EXPECT_EQ(ReadAllLines(reader, in),
                      std::vector<std::string>(
                          {std::string("\0a", 2), std::string("\0b", 2), "", std::string("\0c", 2)}));
        }
        // A stream that can neither take back nor seek cannot be read past a lone CR.
        OneByteBuffer buffer(bytes, false);
        std::istream in(&buffer);
        KanjiReaderUnicode reader("", ByteOrder::LittleEndian);
        std::string line;
        EXPECT_THROW(reader.ReadLine(in, line), KanjiReader::cant_convert);
    }
    {
        // A real file read without a buffer: each lone CR is followed by a refill.
        TempDir dir;
        const std::string bytes("\xFF\xFE"
                                "a\0\r\0b\0\r\0c\0",
                                12);
        TempDir::WriteFile(dir / "lines.txt", bytes);
        std::ifstream in;
        in.rdbuf()->pubsetbuf(nullptr, 0);
        in.open(dir / "lines.txt", std::ios::binary);
        KanjiReaderUnicode reader("\n", ByteOrder::BigEndian);
        EXPECT_EQ(ReadAllLines(reader, in),
                  std::vector<std::string>(
                      {std::string("\0a\0\n", 4), std::string("\0b\0\n", 4), std::string("\0c", 2)}));
    }
}

TEST(KanjiReaderUnicode, ByteOrderMarkAndLines) {
    struct {
        std::string bytes;
        ByteOrder order;
        std::vector<std::string> lines;
    } const cases[] = {
        {std::string("\xFF\xFE\x41\x00\x0D\x00\x0A\x00", 8),
         ByteOrder::BigEndian,
         {std::string("\x00\x41\x00\x0D\x00\x0A", 6)}},
        {std::string("\xFE\xFF\x00\x41\x00\x0A\x00\x42", 8),
         ByteOrder::LittleEndian,
         {std::string("\x00\x41\x00\x0D\x00\x0A", 6), std::string("\x00\x42", 2)}},
        // No mark: the order given; CR followed by LF in the other order still ends one line.
        {std::string("\x30\x42\x00\x0D\x0A\x00\x00\x43", 8),
         ByteOrder::BigEndian,
         {std::string("\x30\x42\x00\x0D\x00\x0A", 6), std::string("\x00\x43", 2)}},
        // A lone CR ends the line; an odd last byte is dropped; a CR at the very end is dropped.
        {std::string("\x00\x41\x00\x0D\x00\x42\x00\x0D", 8),
         ByteOrder::BigEndian,
         {std::string("\x00\x41\x00\x0D\x00\x0A", 6), std::string("\x00\x42", 2)}},
        {std::string("\x00\x41\x00", 3), ByteOrder::BigEndian, {std::string("\x00\x41", 2)}},
        {"", ByteOrder::BigEndian, {}},
    };
    for (const auto& c : cases) {
        KanjiReaderUnicode reader("\r\n", c.order);
        imemorystream in(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(ReadAllLines(reader, in), c.lines) << Hex(c.bytes);
    }
    for (const std::string& bad :
         {std::string("\xFF\x41", 2), std::string("\xFE", 1), std::string("\xFE\xFE", 2)}) {
        KanjiReaderUnicode reader("", ByteOrder::BigEndian);
        imemorystream in(bad.data(), bad.size());
        std::string line;
        EXPECT_THROW(reader.ReadLine(in, line), KanjiReader::cant_convert) << Hex(bad);
    }
    // The mark is looked for only at the first line.
    KanjiReaderUnicode reader("", ByteOrder::BigEndian);
    std::string bytes("\x00\x41\x00\x0A\xFF\xFE", 6);
    imemorystream in(bytes.data(), bytes.size());
    EXPECT_EQ(ReadAllLines(reader, in), std::vector<std::string>({std::string("\x00\x41", 2), "\xFF\xFE"}));
    EXPECT_EQ(reader.GetByteOrder(), ByteOrder::BigEndian);

    std::string internal = "old";
    reader.ToInternal("\x30\x42", internal);
    EXPECT_EQ(internal, "\x30\x42");
}

TEST(KanjiWriterUnicode, OneMarkThenSwappedPairs) {
    struct {
        ByteOrder order;
        std::string expected;
    } const cases[] = {
        {ByteOrder::LittleEndian,
         std::string("\xFF\xFE\x41\x00\x0D\x00\x0A\x00\x41\x00\x0D\x00\x0A\x00", 14)},
        {ByteOrder::BigEndian, std::string("\xFE\xFF\x00\x41\x00\x0D\x00\x0A\x00\x41\x00\x0D\x00\x0A", 14)},
    };
    for (const auto& c : cases) {
        KanjiWriterUnicode writer("\r\n", c.order);
        std::ostringstream out;
        EXPECT_TRUE(writer.WriteLine(out, std::string("\x00\x41", 2)));
        EXPECT_TRUE(writer.WriteLine(out, std::string("\x00\x41", 2)));
        EXPECT_EQ(Hex(out.str()), Hex(c.expected));
    }
    KanjiWriterUnicode writer("", ByteOrder::LittleEndian);
    std::string bytes = "old";
    writer.FromInternal("\x30\x42", bytes);
    EXPECT_EQ(bytes, "\x30\x42");
}

TEST(KanjiReaderJIS, EscapesAndModes) {
    struct {
        std::string jis;
        std::u16string text;
    } const cases[] = {
        {"\x1B$B\x24\x22\x1B(BA", u"あA"},
        {"\x1B$@\x24\x22", u"$\""}, // the older escape is not recognised
        {"A\x1B", u"A"},            // an escape in the last two bytes ends the text
        {"A\x1B$", u"A"},
        {"\x1B$B\x30\x21\x1B(JB", u"亜B"},
        {"\x1B$B\x24\x22", u"あ"}, // no return to single-byte mode at the end
        {"\x1B(I\x31", u"1"},      // an unknown escape is skipped without a mode change
        {"", u""},
    };
    KanjiReaderJIS reader("");
    for (const auto& c : cases) {
        std::string internal;
        reader.ToInternal(c.jis, internal);
        EXPECT_EQ(Hex(internal), Hex(Internal(c.text))) << Hex(c.jis);
    }
    std::string internal;
    EXPECT_THROW(reader.ToInternal("\x1B$B\x24\x22\x24", internal), KanjiReader::cant_convert);
    EXPECT_EQ(Hex(internal), Hex(Internal(u"あ")));
}

TEST(KanjiWriterJIS, EscapesAndHalfWidthKana) {
    struct {
        std::u16string text;
        std::string jis;
    } const cases[] = {
        {u"あA", "\x1B$B\x24\x22\x1B(BA"},         {u"A", "A"}, {u"ｶﾞ", "\x1B$B\x25\x2C\x1B(B"},
        {u"ｱﾞ", "\x1B$B\x25\x22\x21\x2B\x1B(B"},  // ア and a spacing voiced sign
        {u"ﾊﾟﾟ", "\x1B$B\x25\x51\x21\x2C\x1B(B"}, // パ then ゜
        {u"あい", "\x1B$B\x24\x22\x24\x24\x1B(B"}, {u"", ""},
    };
    KanjiWriterJIS writer("");
    for (const auto& c : cases) {
        std::string jis;
        writer.FromInternal(Internal(c.text), jis);
        EXPECT_EQ(Hex(jis), Hex(c.jis));
    }
    // Characters with no JIS X 0208 row are refused instead of written as bytes outside the code.
    for (const std::u16string text : {u"髙", u"ⅰ", u"\uE000"}) {
        std::string jis;
        EXPECT_THROW(writer.FromInternal(Internal(text), jis), KanjiWriter::cant_convert);
    }
}

TEST(HalfWidthKanaToFullWidth, EveryKanaAndEverySoundSign) {
    const std::u16string full = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナ"
                                u"ニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
    const ShiftJISTable* table = ShiftJISTable::Get();
    ASSERT_EQ(full.size(), 63u);
    for (unsigned int k = 0xA1; k <= 0xDF; ++k) {
        unsigned char s1;
        unsigned char s2;
        EXPECT_FALSE(HalfWidthKanaToFullWidth(k, 0x41, s1, s2));
        EXPECT_EQ(table->DecodePair(s1, s2), full[k - 0xA1]) << std::hex << k;
        unsigned char v1;
        unsigned char v2;
        const bool voiced = HalfWidthKanaToFullWidth(k, 0xDE, v1, v2);
        unsigned char p1;
        unsigned char p2;
        const bool semi = HalfWidthKanaToFullWidth(k, 0xDF, p1, p2);
        const bool kaToTo = k >= 0xB6 && k <= 0xC4;
        const bool haToHo = k >= 0xCA && k <= 0xCE;
        EXPECT_EQ(voiced, kaToTo || haToHo || k == 0xB3) << std::hex << k;
        EXPECT_EQ(semi, haToHo) << std::hex << k;
        if (voiced) {
            // The voiced form is the next character in the code page: ガ after カ, ヴ for ウ.
            EXPECT_EQ(table->DecodePair(v1, v2),
                      k == 0xB3 ? u'ヴ' : static_cast<char16_t>(full[k - 0xA1] + 1));
        }
        if (semi) {
            EXPECT_EQ(table->DecodePair(p1, p2), static_cast<char16_t>(full[k - 0xA1] + 2));
        }
    }
    unsigned char s1 = 1;
    unsigned char s2 = 1;
    EXPECT_FALSE(HalfWidthKanaToFullWidth(0x41, 0xDE, s1, s2));
    EXPECT_EQ(s1, 0);
}

TEST(KanjiEUC, ReaderAndWriter) {
    struct {
        std::string euc;
        std::u16string text;
    } const reads[] = {
        {"\xA4\xA2", u"あ"},
        {"\x8E\xB1\x41", u"ｱA"},
        {"A\xB0\xA1z", u"A亜z"},
        {std::string("a\x00"
                     "b",
                     3),
         u"ab"},        // NUL bytes are dropped
        {"\xA4", u"､"}, // a lone byte passes as Shift-JIS half-width
    };
    KanjiReaderEUC reader("");
    for (const auto& c : reads) {
        std::string internal;
        reader.ToInternal(c.euc, internal);
        EXPECT_EQ(Hex(internal), Hex(Internal(c.text))) << Hex(c.euc);
    }
    struct {
        std::u16string text;
        std::string euc;
    } const writes[] = {
        {u"ｱ", "\x8E\xB1"},
        {u"あA", "\xA4\xA2"
                 "A"},
        {u"①", "\xAD\xA1"}, // the NEC special row keeps its row number
    };
    KanjiWriterEUC writer("");
    for (const auto& c : writes) {
        std::string euc;
        writer.FromInternal(Internal(c.text), euc);
        EXPECT_EQ(Hex(euc), Hex(c.euc));
    }
    for (const std::u16string text : {u"髙", u"ⅰ", u"\uE000"}) {
        std::string euc;
        EXPECT_THROW(writer.FromInternal(Internal(text), euc), KanjiWriter::cant_convert);
    }
}

TEST(JISArithmetic, RowAndCellCorners) {
    struct {
        unsigned int j1, j2, s1, s2;
    } const cases[] = {
        {0x21, 0x21, 0x81, 0x40}, {0x21, 0x5F, 0x81, 0x7E}, {0x21, 0x60, 0x81, 0x80},
        {0x21, 0x7E, 0x81, 0x9E}, {0x22, 0x21, 0x81, 0x9F}, {0x22, 0x7E, 0x81, 0xFC},
        {0x5E, 0x7E, 0x9F, 0xFC}, {0x5F, 0x21, 0xE0, 0x40}, {0x74, 0x26, 0xEA, 0xA4},
        {0x7E, 0x7E, 0xEF, 0xFC},
    };
    for (const auto& c : cases) {
        unsigned char a;
        unsigned char b;
        JISToSJIS(c.j1, c.j2, a, b);
        EXPECT_EQ(a, c.s1);
        EXPECT_EQ(b, c.s2);
        SJISToJIS(c.s1, c.s2, a, b);
        EXPECT_EQ(a, c.j1);
        EXPECT_EQ(b, c.j2);
    }
    // Every row and cell maps to a distinct valid pair and back.
    for (unsigned int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (unsigned int j2 = 0x21; j2 <= 0x7E; ++j2) {
            unsigned char s1;
            unsigned char s2;
            JISToSJIS(j1, j2, s1, s2);
            ASSERT_TRUE(ShiftJISTable::IsLead(s1) && ShiftJISTable::IsTrail(s2));
            unsigned char b1;
            unsigned char b2;
            SJISToJIS(s1, s2, b1, b2);
            ASSERT_EQ(b1, j1);
            ASSERT_EQ(b2, j2);
        }
    }
}

TEST(KanjiLine, ReadsConvertsAndWrites) {
    const std::string sjis = "\x82\xA0\r\nA\n";
    imemorystream in(sjis.data(), sjis.size());
    KanjiReaderSJIS reader("\n");
    KanjiWriterEUC euc("\r\n");
    KanjiLine line;
    std::ostringstream out;
    while (line.Read(reader, in)) {
        EXPECT_TRUE(line.Write(euc, out));
    }
    EXPECT_EQ(Hex(out.str()), Hex("\xA4\xA2\n\r\nA\n\r\n"));

    KanjiWriterSJIS writer("");
    std::string bytes = "old";
    EXPECT_TRUE(line.Set(reader, "\x82\xA2"));
    EXPECT_TRUE(line.Get(writer, bytes));
    EXPECT_EQ(Hex(bytes), "82 A2");
    EXPECT_FALSE(line.Read(reader, in));
    EXPECT_TRUE(line.Get(writer, bytes));
    EXPECT_EQ(bytes, ""); // a failed read leaves the line empty

    // A failing stream is reported.
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_TRUE(line.Set(reader, "A"));
    EXPECT_FALSE(line.Write(writer, failed));
}

} // namespace
