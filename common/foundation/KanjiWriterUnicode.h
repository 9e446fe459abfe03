// The writer of UTF-16 text in either byte order, with a byte-order mark before the first line.
#pragma once

#include "common/foundation/ByteOrder.h"
#include "common/foundation/KanjiWriter.h"

// Whole-string conversion (FromInternal) gives big-endian pairs without a mark; only WriteLine
// applies the byte order and the mark. Each byte of the line end stands for one character.
class KanjiWriterUnicode final : public KanjiWriter {
public:
    KanjiWriterUnicode(std::string lineEnd, ByteOrder order)
        : KanjiWriter(std::move(lineEnd)), order_(order) {}

    // On the first call writes the mark (WriteBOM), then the converted pairs in the writer's byte
    // order and the line end. Returns false when the stream has failed.
    bool WriteLine(std::ostream& output, const std::string& bytes) override;
    // Replaces `bytes` with a copy of `internal`.
    void FromInternal(const std::string& internal, std::string& bytes) const override;
    std::u16string GetName() const override { return u"Unicode"; }

    // FE FF when big-endian, FF FE when little-endian.
    virtual void WriteBOM(std::ostream& output);

    ByteOrder GetByteOrder() const { return order_; }

private:
    ByteOrder order_;
    bool bomWritten_ = false;
};
