// Reader and writer factories, code detection, ConvertKanji, ConvertKanjiAuto, ToWide, ToNarrow,
// and agreement with the system's iconv converters over all of JIS X 0208.
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/KanjiReaderFactory.h"
#include "common/foundation/KanjiReaderUnicode.h"
#include "common/foundation/KanjiWriterFactory.h"
#include "common/foundation/KanjiWriterUnicode.h"
#include "common/foundation/basic_imemorystream.h"
#include "tests/support/Hex.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <map>
#include <sstream>

namespace {

TEST(KanjiFactories, NamesAreExactAndCaseSensitive) {
    for (const std::u16string name : {u"SJIS", u"JIS", u"EUC", u"Unicode"}) {
        EXPECT_EQ(KanjiReaderFactory::Create(name, "")->GetName(), name);
        EXPECT_EQ(KanjiWriterFactory::Create(name, "")->GetName(), name);
    }
    for (const std::u16string name : {u"sjis", u"UTF-16", u"", u"Unicode "}) {
        EXPECT_THROW(KanjiReaderFactory::Create(name, ""), KanjiReaderFactory::cant_convert);
        EXPECT_THROW(KanjiWriterFactory::Create(name, ""), KanjiWriterFactory::cant_convert);
    }
    try {
        KanjiReaderFactory::Create(u"x", "");
    } catch (const myexception& e) {
        EXPECT_EQ(std::u16string(e.what()), u"Failed to convert string.");
    }
    // The Unicode reader starts big-endian, the Unicode writer writes little-endian with a mark.
    auto reader = KanjiReaderFactory::Create(u"Unicode", "");
    EXPECT_EQ(dynamic_cast<KanjiReaderUnicode&>(*reader).GetByteOrder(), ByteOrder::BigEndian);
    auto writer = KanjiWriterFactory::Create(u"Unicode", "\n");
    std::ostringstream out;
    writer->WriteLine(out, "\x30\x42");
    EXPECT_EQ(Hex(out.str()), "FF FE 42 30 0A 00");
}

TEST(KanjiReaderFactory, DetectsTheCode) {
    struct {
        std::string bytes;
        std::u16string name;
        ByteOrder order; // for "Unicode"
    } const cases[] = {
        {"plain ASCII text", u"SJIS", {}},
        {"", u"SJIS", {}},
        {"\x82\xA0", u"SJIS", {}},
        {"\xA4\xA2\xA4\xA4", u"SJIS", {}}, // EUC or Shift-JIS: Shift-JIS
        {"\xA4\xA2\xF0\xA1", u"EUC", {}},
        {"\xF0\xA1", u"EUC", {}},
        {"\x1B$B\x24\x22", u"JIS", {}},
        {"\x1B$@\x24\x22", u"JIS", {}},
        {"\x1B(B", u"SJIS", {}},
        {"\xFF\xFE\x41\x00", u"Unicode", ByteOrder::LittleEndian},
        {"\xFE\xFF\x00\x41", u"Unicode", ByteOrder::BigEndian},
        {std::string("\x41\x00\x42\x00", 4), u"Unicode", ByteOrder::LittleEndian},
        {std::string("\x00\x41\x00\x42", 4), u"Unicode", ByteOrder::BigEndian},
        {"\x8E\xB1\x8E\xB2", u"SJIS", {}}, // SS2 kana: still either
        {"\x8E\x40", u"SJIS", {}},
        {"\xE0\x40", u"SJIS", {}},
        {"\xE0\xFD", u"EUC", {}},
        {"\xB1\xE0\xA1\xFE", u"EUC", {}}, // the tail after a kana byte decides
        {"\xB1\xE0\xA1\x88", u"SJIS", {}},
        {"\xB1\x41", u"SJIS", {}},
        {"\x82\xA0\xF0\xA1", u"SJIS", {}}, // decided at the first clear byte
    };
    for (const auto& c : cases) {
        imemorystream in(c.bytes.data(), c.bytes.size());
        const auto reader = KanjiReaderFactory::Detect(in, "\r\n");
        EXPECT_EQ(reader->GetName(), c.name) << Hex(c.bytes);
        if (c.name == u"Unicode") {
            EXPECT_EQ(dynamic_cast<KanjiReaderUnicode&>(*reader).GetByteOrder(), c.order) << Hex(c.bytes);
        }
    }
    // The byte-string form sees only the bytes before the first NUL.
    EXPECT_EQ(KanjiReaderFactory::Detect(std::string("\x41\x00\x42\x00", 4))->GetName(), u"SJIS");
    EXPECT_EQ(KanjiReaderFactory::Detect(std::string("\xA4\xA2\xF0\xA1", 4))->GetName(), u"EUC");

    // Bytes looked at are consumed, the first byte of a mark is not.
    imemorystream in("\x1B$B\x24\x22", 5);
    KanjiReaderFactory::Detect(in, "");
    EXPECT_EQ(in.get(), 0x24);
    imemorystream marked("\xFF\xFE\x41\x00", 4);
    auto reader = KanjiReaderFactory::Detect(marked, "");
    std::string line;
    EXPECT_TRUE(reader->ReadLine(marked, line));
    EXPECT_EQ(Hex(line), "00 41");
}

TEST(ConvertKanji, BetweenCodes) {
    struct {
        std::string bytes;
        std::u16string from, to;
        std::string expected;
    } const cases[] = {
        {"\x82\xA0", u"SJIS", u"JIS", "\x1B$B\x24\x22\x1B(B"},
        {"\x82\xA0", u"SJIS", u"EUC", "\xA4\xA2"},
        {"\x82\xA0", u"SJIS", u"Unicode", "\x30\x42"},
        {"\x1B$B\x24\x22\x1B(BA", u"JIS", u"EUC",
         "\xA4\xA2"
         "A"},
        {"\x8E\xB6\x8E\xDE", u"EUC", u"JIS", "\x1B$B\x25\x2C\x1B(B"},
        {"\x30\x42", u"Unicode", u"SJIS", "\x82\xA0"},
        {"line\r\n", u"SJIS", u"Unicode", std::string("\0l\0i\0n\0e\0\r\0\n", 12)},
        {"", u"SJIS", u"EUC", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(ConvertKanji(c.bytes, c.from, c.to)), Hex(c.expected)) << Hex(c.bytes);
    }
    EXPECT_THROW(ConvertKanji("a", u"SJIS", u"sjis"), KanjiWriterFactory::cant_convert);
    EXPECT_THROW(ConvertKanji("a", u"ASCII", u"SJIS"), KanjiReaderFactory::cant_convert);
    EXPECT_THROW(ConvertKanji("\x82", u"SJIS", u"EUC"), KanjiReader::cant_convert);
    EXPECT_THROW(ConvertKanji("\x20\xAC", u"Unicode", u"SJIS"), KanjiWriter::cant_convert);
}

TEST(ConvertKanjiAuto, DetectsThenConverts) {
    struct {
        std::string bytes;
        std::string expected;
    } const cases[] = {
        {"\xFE\xFF\x30\x42", "\xFE\xFF\x30\x42"}, // the mark stays, as the character U+FEFF
        {"\xFF\xFE\x42\x30", "\xFF\xFE\x42\x30"}, // taken as big-endian whatever was detected
        {"\x1B$B\x24\x22\x1B(B", "\x30\x42"},
        {"\xA4\xA2\xF0\xA1", "\x30\x42\x96\x5D"}, // EUC: あ陝 (row 80, cell 1)
        {"\x82\xA0", "\x30\x42"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(ConvertKanjiAuto(c.bytes, u"Unicode")), Hex(c.expected)) << Hex(c.bytes);
    }
    EXPECT_EQ(ToWide(ConvertKanjiAuto("\xFF\xFE\x42\x30", u"Unicode"), false), u"\uFFFE\u4230");
}

TEST(ToWideToNarrow, ShiftJISAndBigEndianUnits) {
    EXPECT_EQ(ToWide("\x82\xA0"
                     "A",
                     true),
              u"あA");
    EXPECT_EQ(ToNarrow(u"あA", true), "\x82\xA0"
                                      "A");
    EXPECT_EQ(Hex(ToNarrow(u"あA", false)), "30 42 00 41");
    EXPECT_EQ(ToWide(std::string("\x30\x42\x00", 3), false), u"あ");
    EXPECT_EQ(ToWide("", true), u"");
    EXPECT_EQ(ToNarrow(u"", true), "");
    EXPECT_EQ(ToWide("\xB6\xDE", true), u"ｶﾞ"); // half-width stays half-width in Shift-JIS
    EXPECT_THROW(ToWide("\x82", true), KanjiReader::cant_convert);
    EXPECT_THROW(ToNarrow(u"€", true), KanjiWriter::cant_convert);
    EXPECT_EQ(ToNarrow(u"€", false), "\x20\xAC");

    // Every character code page 932 maps survives the trip through wide text.
    std::string all;
    for (unsigned int b = 1; b < 0x80; ++b) {
        all.push_back(static_cast<char>(b));
    }
    for (unsigned int b = 0xA1; b <= 0xDF; ++b) {
        all.push_back(static_cast<char>(b));
    }
    for (unsigned int lead = 0x88; lead <= 0x9F; ++lead) { // JIS level 1 and 2 kanji rows
        for (unsigned int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            try {
                ToWide(pair, true);
                all += pair;
            } catch (const KanjiReader::cant_convert&) {
            }
        }
    }
    EXPECT_EQ(ToNarrow(ToWide(all, true), true), all);
}

// ---- Agreement with glibc iconv over JIS X 0208 -------------------------------------------------

// One iconv descriptor of the system; Convert returns false when it refuses the input.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        EXPECT_NE(cd_, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
    }
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd_);
        }
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Convert(const std::string& in, std::string& out) {
        out.clear();
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            return false;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[64];
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const bool ok = iconv(cd_, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
                        srcLeft == 0 &&
                        iconv(cd_, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
        out.assign(buffer, static_cast<std::size_t>(dst - buffer));
        return ok;
    }

private:
    iconv_t cd_;
};

// Where code page 932 gives a JIS X 0208 character another Unicode code point than EUC-JP and
// ISO-2022-JP do: JIS code -> the code page's code point.
const std::map<unsigned int, std::string> kCodePageForms = {
    {0x2141, "\xFF\x5E"}, // WAVE DASH U+301C -> FULLWIDTH TILDE
    {0x2142, "\x22\x25"}, // DOUBLE VERTICAL LINE U+2016 -> PARALLEL TO
    {0x215D, "\xFF\x0D"}, // MINUS SIGN U+2212 -> FULLWIDTH HYPHEN-MINUS
    {0x2171, "\xFF\xE0"}, // CENT SIGN -> FULLWIDTH CENT SIGN
    {0x2172, "\xFF\xE1"}, // POUND SIGN -> FULLWIDTH POUND SIGN
    {0x224C, "\xFF\xE2"}, // NOT SIGN -> FULLWIDTH NOT SIGN
};

TEST(KanjiCodes, AgreeWithIconvOverAllOfJISX0208) {
    Iconv eucToUnicode("UTF-16BE", "EUC-JP");
    Iconv unicodeToISO("ISO-2022-JP", "UTF-16BE");
    Iconv eucToSJIS("SHIFT_JIS", "EUC-JP");
    Iconv unicodeToEUC("EUC-JP", "UTF-16BE");
    int characters = 0;
    for (unsigned int row = 1; row <= 94; ++row) {
        for (unsigned int cell = 1; cell <= 94; ++cell) {
            const unsigned int jis = ((row + 0x20) << 8) | (cell + 0x20);
            const std::string euc{static_cast<char>(row + 0xA0), static_cast<char>(cell + 0xA0)};
            std::string unicode;
            if (!eucToUnicode.Convert(euc, unicode)) {
                continue; // not a JIS X 0208 character
            }
            ++characters;
            std::string iso;
            std::string sjis;
            ASSERT_TRUE(unicodeToISO.Convert(unicode, iso));
            ASSERT_TRUE(eucToSJIS.Convert(euc, sjis));
            std::string eucBack;
            ASSERT_TRUE(unicodeToEUC.Convert(unicode, eucBack));
            ASSERT_EQ(eucBack, euc);
            const auto special = kCodePageForms.find(jis);
            const std::string codePage = special == kCodePageForms.end() ? unicode : special->second;
            SCOPED_TRACE(Hex(euc));

            // Bytes to bytes, every direction.
            EXPECT_EQ(Hex(ConvertKanji(euc, u"EUC", u"JIS")), Hex(iso));
            EXPECT_EQ(Hex(ConvertKanji(iso, u"JIS", u"EUC")), Hex(euc));
            EXPECT_EQ(Hex(ConvertKanji(euc, u"EUC", u"SJIS")), Hex(sjis));
            EXPECT_EQ(Hex(ConvertKanji(sjis, u"SJIS", u"EUC")), Hex(euc));
            EXPECT_EQ(Hex(ConvertKanji(sjis, u"SJIS", u"JIS")), Hex(iso));
            EXPECT_EQ(Hex(ConvertKanji(iso, u"JIS", u"SJIS")), Hex(sjis));
            // Bytes to text: the code page's code point.
            EXPECT_EQ(Hex(ConvertKanji(euc, u"EUC", u"Unicode")), Hex(codePage));
            EXPECT_EQ(Hex(ConvertKanji(iso, u"JIS", u"Unicode")), Hex(codePage));
            // Text to bytes: both the EUC-JP code point and the code page's are written as this
            // character.
            for (const std::string& text : {unicode, codePage}) {
                EXPECT_EQ(Hex(ConvertKanji(text, u"Unicode", u"EUC")), Hex(euc));
                EXPECT_EQ(Hex(ConvertKanji(text, u"Unicode", u"JIS")), Hex(iso));
            }
        }
    }
    EXPECT_EQ(characters, 6879);
}

} // namespace
