// The reader of Shift-JIS (code page 932) text into the internal form.
#pragma once

#include "common/foundation/KanjiReader.h"

class KanjiReaderSJIS final : public KanjiReader {
public:
    explicit KanjiReaderSJIS(std::string lineEnd) : KanjiReader(std::move(lineEnd)) {}

    void ToInternal(const std::string& bytes, std::string& internal) const override;
    std::u16string GetName() const override { return u"SJIS"; }
};
