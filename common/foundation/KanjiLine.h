// One line of text held in the internal form, between a reader and a writer.
#pragma once

#include "common/foundation/KanjiReader.h"
#include "common/foundation/KanjiWriter.h"

#include <istream>
#include <ostream>
#include <string>

// The internal form is UCS-2 big-endian bytes. One thread at a time. Conversion failures throw the
// reader's or writer's cant_convert.
class KanjiLine {
public:
    KanjiLine() = default;
    virtual ~KanjiLine() = default;

    // Replaces the line with `bytes` converted by the reader. Returns true.
    virtual bool Set(const KanjiReader& reader, const std::string& bytes);
    // Empties the line and reads the next one from `input` through the reader (line end included
    // as the reader gives it). Returns false at the end of input.
    virtual bool Read(KanjiReader& reader, std::istream& input);
    // Replaces `bytes` with the line converted by the writer. Returns true.
    virtual bool Get(const KanjiWriter& writer, std::string& bytes) const;
    // Converts the line with the writer and writes it with the writer's line end. Returns the
    // writer's WriteLine result (false when the stream has failed).
    virtual bool Write(KanjiWriter& writer, std::ostream& output) const;

private:
    std::string internal_;
    std::string raw_; // the raw bytes of the last line read, kept to reuse its storage
};
