// The reader of EUC-JP ("EUC") text into the internal form.
#pragma once

#include "common/foundation/KanjiReader.h"

class KanjiReaderEUC final : public KanjiReader {
public:
    explicit KanjiReaderEUC(std::string lineEnd) : KanjiReader(std::move(lineEnd)) {}

    void ToInternal(const std::string& bytes, std::string& internal) const override;
    std::u16string GetName() const override { return u"EUC"; }
};
