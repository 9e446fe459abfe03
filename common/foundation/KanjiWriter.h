// The base of the writers that turn the internal form into bytes of one text code.
#pragma once

#include "platform/myexception.h"

#include <ostream>
#include <string>

// The internal form is UCS-2 big-endian (see KanjiReader). A writer belongs to one thread at a
// time; writers are made by KanjiWriterFactory (or directly) and deleted through this base.
class KanjiWriter {
public:
    // Every conversion failure of a writer: "Failed to convert string.".
    class cant_convert : public myexception {
    public:
        cant_convert() : myexception(u"Failed to convert string.") {}
    };

    // `lineEnd` is written after every line.
    explicit KanjiWriter(std::string lineEnd) : lineEnd_(std::move(lineEnd)) {}
    virtual ~KanjiWriter() = default;
    KanjiWriter(const KanjiWriter&) = delete;
    KanjiWriter& operator=(const KanjiWriter&) = delete;

    // Writes `bytes` (already converted) and then the line end. Returns false when the stream has
    // failed (a write was refused), true otherwise.
    virtual bool WriteLine(std::ostream& output, const std::string& bytes);

    // Converts a whole internal string and appends the bytes of the writer's code to `bytes` (the
    // Unicode writer replaces it). Throws cant_convert; `bytes` may then hold a part.
    virtual void FromInternal(const std::string& internal, std::string& bytes) const = 0;

    // "SJIS", "JIS", "EUC" or "Unicode".
    virtual std::u16string GetName() const = 0;

    // The internal form to Shift-JIS (code page 932), appended to `sjis`. A character the code page
    // cannot represent, and NUL, throw cant_convert; `sjis` then holds the characters before it.
    // An odd last byte of `internal` (half a code unit) is ignored.
    virtual void InternalToSJIS(const std::string& internal, std::string& sjis) const;

protected:
    const std::string& LineEnd() const { return lineEnd_; }

private:
    std::string lineEnd_;
};
