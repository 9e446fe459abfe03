// The writer of UTF-16 text in either byte order, with a byte-order mark before the first line.
#include "common/foundation/KanjiWriterUnicode.h"

// Writes lines of UTF-16 from big-endian pairs, swapping each pair on the way out when the order
// is little-endian. The mark goes out once per writer, not per stream, so a second stream given to
// the same writer gets none.
void KanjiWriterUnicode::WriteBOM(std::ostream& output) {
    output.write(order_ == ByteOrder::BigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
}

bool KanjiWriterUnicode::WriteLine(std::ostream& output, const std::string& bytes) {
    if (!bomWritten_) {
        bomWritten_ = true;
        WriteBOM(output);
    }
    const bool little = order_ == ByteOrder::LittleEndian;
    std::string out;
    out.reserve(bytes.size() + LineEnd().size() * 2);
    // An odd last byte is left out; the pair 30 42 goes out as 42 30 in little-endian order.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        out.push_back(little ? bytes[i + 1] : bytes[i]);
        out.push_back(little ? bytes[i] : bytes[i + 1]);
    }
    for (char c : LineEnd()) {
        out.push_back(little ? c : '\0');
        out.push_back(little ? '\0' : c);
    }
    output.write(out.data(), static_cast<std::streamsize>(out.size()));
    return !output.fail();
}

void KanjiWriterUnicode::FromInternal(const std::string& internal, std::string& bytes) const {
    bytes = internal;
}
