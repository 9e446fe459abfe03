// Making text-code readers by name or by looking at the bytes.
#pragma once

#include "common/foundation/KanjiReader.h"
#include "platform/myexception.h"

#include <istream>
#include <memory>
#include <string>

class KanjiReaderFactory final {
public:
    // An unknown code name: "Failed to convert string.".
    class cant_convert : public myexception {
    public:
        cant_convert() : myexception(u"Failed to convert string.") {}
    };

    KanjiReaderFactory() = delete;

    // "SJIS", "JIS", "EUC" or "Unicode" (big-endian until a byte-order mark says otherwise),
    // compared case-sensitively; any other name throws cant_convert.
    static std::unique_ptr<KanjiReader> Create(const std::u16string& name, const std::string& lineEnd);

    // The reader for the code the stream's bytes look like; unclear input gives the Shift-JIS
    // reader. Bytes read while looking are consumed. Never throws.
    static std::unique_ptr<KanjiReader> Detect(std::istream& input, const std::string& lineEnd);

    // The same over the bytes before the first NUL of `bytes`, with an empty line end.
    static std::unique_ptr<KanjiReader> Detect(const std::string& bytes);
};
