// One-call conversions between text codes, and between wide strings and bytes.
#include "common/foundation/KanjiConvert.h"

#include "common/foundation/KanjiReaderFactory.h"
#include "common/foundation/KanjiWriterFactory.h"
#include "common/foundation/ShiftJISTable.h"

namespace {

// Converts between text codes by way of the internal big-endian form: a reader decodes into it and
// a writer encodes out of it. The named and the detecting entry points differ only in how they get
// the reader. ToWide decodes Shift-JIS directly through the table, while ToNarrow builds
// big-endian bytes and sends them through ConvertKanji when Shift-JIS is wanted.
std::string Convert(const KanjiReader& reader, const std::string& bytes, const std::u16string& to) {
    const std::unique_ptr<KanjiWriter> writer = KanjiWriterFactory::Create(to, std::string());
    std::string internal;
    reader.ToInternal(bytes, internal);
    std::string result;
    writer->FromInternal(internal, result);
    return result;
}

} // namespace

std::string ConvertKanji(const std::string& bytes, const std::u16string& from, const std::u16string& to) {
    const std::unique_ptr<KanjiReader> reader = KanjiReaderFactory::Create(from, std::string());
    return Convert(*reader, bytes, to);
}

std::string ConvertKanjiAuto(const std::string& bytes, const std::u16string& to) {
    const std::unique_ptr<KanjiReader> reader = KanjiReaderFactory::Detect(bytes);
    return Convert(*reader, bytes, to);
}

std::u16string ToWide(const std::string& bytes, bool shiftJIS) {
    if (shiftJIS) {
        // The same conversion as ConvertKanji from "SJIS" to "Unicode" followed by the pairs to
        // code units, made in one pass straight into the result.
        const ShiftJISTable* table = ShiftJISTable::Get();
        if (table == nullptr) {
            throw KanjiReader::cant_convert();
        }
        // One unit per byte is the room reserved, since the lambda writes without a bounds check.
        // Two-byte characters use less, so the text is cut to the written length afterwards.
        std::u16string text(bytes.size(), u'\0');
        char16_t* out = text.data();
        const std::size_t decoded = table->Decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  bytes.size(), [&out](char16_t unit) { *out++ = unit; });
        // A count short of the input means decoding stopped at bytes it could not convert; the
        // partial text is discarded.
        if (decoded != bytes.size()) {
            throw KanjiReader::cant_convert();
        }
        text.resize(static_cast<std::size_t>(out - text.data()));
        return text;
    }
    // Halving rounds down, and the loop runs over the units, so an odd last byte is never read.
    std::u16string text(bytes.size() / 2, u'\0');
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (char16_t& unit : text) {
        unit = static_cast<char16_t>((in[0] << 8) | in[1]);
        in += 2;
    }
    return text;
}

std::string ToNarrow(const std::u16string& text, bool shiftJIS) {
    std::string units(text.size() * 2, '\0');
    char* out = units.data();
    for (char16_t unit : text) {
        *out++ = static_cast<char>(unit >> 8);
        *out++ = static_cast<char>(unit & 0xFF);
    }
    // The units are already in the form that the name "Unicode" stands for, so they can serve as
    // the source bytes unchanged.
    return shiftJIS ? ConvertKanji(units, u"Unicode", u"SJIS") : units;
}
