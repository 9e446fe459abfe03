// One line of text held in the internal form, between a reader and a writer.
#include "common/foundation/KanjiLine.h"

// Carries one line through the internal form: Set and Read fill it with a reader, Get and Write
// pass it to a writer and leave it unchanged. The old line is cleared before conversion, so a
// throwing reader does not leave it in place.
bool KanjiLine::Set(const KanjiReader& reader, const std::string& bytes) {
    internal_.clear();
    reader.ToInternal(bytes, internal_);
    return true;
}

bool KanjiLine::Read(KanjiReader& reader, std::istream& input) {
    internal_.clear();
    raw_.clear();
    // ReadLine appends and judges its result by whether the string is non-empty, so raw_ must be
    // emptied first.
    if (!reader.ReadLine(input, raw_)) {
        return false;
    }
    reader.ToInternal(raw_, internal_);
    return true;
}

bool KanjiLine::Get(const KanjiWriter& writer, std::string& bytes) const {
    bytes.clear();
    writer.FromInternal(internal_, bytes);
    return true;
}

bool KanjiLine::Write(KanjiWriter& writer, std::ostream& output) const {
    std::string bytes;
    writer.FromInternal(internal_, bytes);
    return writer.WriteLine(output, bytes);
}
