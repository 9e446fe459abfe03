// The reader of UTF-16 text, either byte order, with an optional byte-order mark.
#pragma once

#include "common/foundation/ByteOrder.h"
#include "common/foundation/KanjiReader.h"

// Lines are read in the byte order given at construction until a byte-order mark at the start of
// the first line read says otherwise. Whole-string conversion (ToInternal) takes the bytes as
// big-endian pairs without a mark. Each byte of the line end stands for one character.
class KanjiReaderUnicode final : public KanjiReader {
public:
    KanjiReaderUnicode(std::string lineEnd, ByteOrder order)
        : KanjiReader(std::move(lineEnd)), order_(order) {}

    // On the first call reads the byte-order mark (ReadBOM). A line ends at the character LF, CR or
    // CR LF; the raw line is internal form. An odd byte at the end of the input is dropped. Throws
    // cant_convert for a bad mark or when the stream refuses to take back the character after a
    // lone CR (memory, string and file streams always take it back).
    bool ReadLine(std::istream& input, std::string& line) override;
    // Replaces `internal` with a copy of `bytes`.
    void ToInternal(const std::string& bytes, std::string& internal) const override;
    std::u16string GetName() const override { return u"Unicode"; }

    // FF FE sets little-endian, FE FF big-endian; FF or FE followed by anything else (or the end)
    // throws cant_convert; any other first byte stays in the stream.
    virtual void ReadBOM(std::istream& input);

    ByteOrder GetByteOrder() const { return order_; }

private:
    ByteOrder order_;
    bool bomRead_ = false;
};
