// The writer of the internal form as Shift-JIS (code page 932) text.
#pragma once

#include "common/foundation/KanjiWriter.h"

class KanjiWriterSJIS final : public KanjiWriter {
public:
    explicit KanjiWriterSJIS(std::string lineEnd) : KanjiWriter(std::move(lineEnd)) {}

    void FromInternal(const std::string& internal, std::string& bytes) const override;
    std::u16string GetName() const override { return u"SJIS"; }
};
