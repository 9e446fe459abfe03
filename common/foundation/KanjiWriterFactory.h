// Making text-code writers by name.
#pragma once

#include "common/foundation/KanjiWriter.h"
#include "platform/myexception.h"

#include <memory>
#include <string>

class KanjiWriterFactory final {
public:
    // An unknown code name: "Failed to convert string.".
    class cant_convert : public myexception {
    public:
        cant_convert() : myexception(u"Failed to convert string.") {}
    };

    KanjiWriterFactory() = delete;

    // "SJIS", "JIS", "EUC" or "Unicode" (little-endian lines with FF FE before the first),
    // compared case-sensitively; any other name throws cant_convert.
    static std::unique_ptr<KanjiWriter> Create(const std::u16string& name, const std::string& lineEnd);
};
