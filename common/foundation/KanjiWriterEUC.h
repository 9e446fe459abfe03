// The writer of the internal form as EUC-JP ("EUC") text.
#pragma once

#include "common/foundation/KanjiWriter.h"

class KanjiWriterEUC final : public KanjiWriter {
public:
    explicit KanjiWriterEUC(std::string lineEnd) : KanjiWriter(std::move(lineEnd)) {}

    void FromInternal(const std::string& internal, std::string& bytes) const override;
    std::u16string GetName() const override { return u"EUC"; }
};
