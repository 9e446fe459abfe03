// The base of the readers that turn bytes of one text code into the internal form.
#pragma once

#include "platform/myexception.h"

#include <istream>
#include <string>

// The internal form is UCS-2 big-endian: two bytes per UTF-16 code unit, high byte first, no
// byte-order mark, no terminator.
//
// A reader belongs to one thread at a time. Readers are made by KanjiReaderFactory (or directly)
// and deleted through this base.
class KanjiReader {
public:
    // Every conversion failure of a reader: "Failed to convert string.".
    class cant_convert : public myexception {
    public:
        cant_convert() : myexception(u"Failed to convert string.") {}
    };

    // `lineEnd` is appended to every line read that ended with a line break.
    explicit KanjiReader(std::string lineEnd) : lineEnd_(std::move(lineEnd)) {}
    virtual ~KanjiReader() = default;
    KanjiReader(const KanjiReader&) = delete;
    KanjiReader& operator=(const KanjiReader&) = delete;

    // Reads one line's raw bytes and appends them to `line`, followed by the line end when the line
    // ended with LF, CR or CR LF (the break itself is not kept). Returns whether `line` is non-empty
    // afterwards: false at the end of input with nothing read. The byte after a lone CR stays in
    // the stream. Reaching the end of the input sets the stream's eof and fail bits.
    virtual bool ReadLine(std::istream& input, std::string& line);

    // Converts a whole byte string of the reader's code and appends the internal form to `internal`
    // (the Unicode reader replaces it). Throws cant_convert; `internal` may then hold a part.
    virtual void ToInternal(const std::string& bytes, std::string& internal) const = 0;

    // "SJIS", "JIS", "EUC" or "Unicode".
    virtual std::u16string GetName() const = 0;

    // Shift-JIS (code page 932) to the internal form, appended to `internal`. A lead byte without a
    // valid trail (also at the end), a byte or pair the code page does not map, and NUL throw
    // cant_convert; `internal` then holds the characters before the failing one.
    virtual void SJISToInternal(const std::string& sjis, std::string& internal) const;

protected:
    const std::string& LineEnd() const { return lineEnd_; }

private:
    std::string lineEnd_;
};
