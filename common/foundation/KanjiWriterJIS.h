// The writer of the internal form as ISO-2022-JP ("JIS") text.
#pragma once

#include "common/foundation/KanjiWriter.h"

class KanjiWriterJIS final : public KanjiWriter {
public:
    explicit KanjiWriterJIS(std::string lineEnd) : KanjiWriter(std::move(lineEnd)) {}

    void FromInternal(const std::string& internal, std::string& bytes) const override;
    std::u16string GetName() const override { return u"JIS"; }
};
