// The reader of ISO-2022-JP ("JIS") text into the internal form.
#pragma once

#include "common/foundation/KanjiReader.h"

class KanjiReaderJIS final : public KanjiReader {
public:
    explicit KanjiReaderJIS(std::string lineEnd) : KanjiReader(std::move(lineEnd)) {}

    void ToInternal(const std::string& bytes, std::string& internal) const override;
    std::u16string GetName() const override { return u"JIS"; }
};
