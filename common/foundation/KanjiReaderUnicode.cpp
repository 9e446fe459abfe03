// The reader of UTF-16 text, either byte order, with an optional byte-order mark.
#include "common/foundation/KanjiReaderUnicode.h"

namespace {

using Traits = std::istream::traits_type;

bool IsEof(Traits::int_type c) {
    return Traits::eq_int_type(c, Traits::eof());
}

// Steps back one byte that was just read: a put-back, or a seek where the buffer refuses that.
bool StepBack(std::streambuf& buffer, char byte) {
    if (!IsEof(buffer.sputbackc(byte))) {
        return true;
    }
    return buffer.pubseekoff(-1, std::ios::cur, std::ios::in) != std::streampos(std::streamoff(-1));
}

} // namespace

void KanjiReaderUnicode::ReadBOM(std::istream& input) {
    std::streambuf* buffer = input.rdbuf();
    if (buffer == nullptr) {
        return;
    }
    const Traits::int_type first = buffer->sgetc();
    if (IsEof(first) || (first != 0xFF && first != 0xFE)) {
        return;
    }
    buffer->sbumpc();
    const Traits::int_type second = buffer->sbumpc();
    if (first == 0xFF && second == 0xFE) {
        order_ = ByteOrder::LittleEndian;
    } else if (first == 0xFE && second == 0xFF) {
        order_ = ByteOrder::BigEndian;
    } else {
        if (IsEof(second)) {
            input.setstate(std::ios::eofbit | std::ios::failbit);
        }
        throw cant_convert();
    }
}

bool KanjiReaderUnicode::ReadLine(std::istream& input, std::string& line) {
    if (!bomRead_) {
        bomRead_ = true;
        ReadBOM(input);
    }
    const std::istream::sentry ok(input, true);
    if (!ok) {
        return !line.empty();
    }
    std::streambuf* buffer = input.rdbuf();
    const bool little = order_ == ByteOrder::LittleEndian;
    for (;;) {
        const Traits::int_type a = buffer->sbumpc();
        const Traits::int_type b = IsEof(a) ? a : buffer->sbumpc();
        if (IsEof(b)) {
            input.setstate(std::ios::eofbit | std::ios::failbit);
            return !line.empty();
        }
        const unsigned char high = static_cast<unsigned char>(little ? b : a);
        const unsigned char low = static_cast<unsigned char>(little ? a : b);
        if (high == 0 && low == '\r') {
            // A LF may follow in either byte order. Only its first byte is read; the second is
            // looked at, so at most one byte ever needs to go back.
            const Traits::int_type c = buffer->sbumpc();
            const Traits::int_type d = IsEof(c) ? c : buffer->sgetc();
            if (IsEof(d)) {
                input.setstate(std::ios::eofbit | std::ios::failbit);
                return !line.empty();
            }
            if ((c == 0x00 && d == 0x0A) || (c == 0x0A && d == 0x00)) {
                buffer->sbumpc();
            } else if (!StepBack(*buffer, Traits::to_char_type(c))) {
                throw cant_convert();
            }
            break;
        }
        if (high == 0 && low == '\n') {
            break;
        }
        line.push_back(static_cast<char>(high));
        line.push_back(static_cast<char>(low));
    }
    for (char c : LineEnd()) {
        line.push_back('\0');
        line.push_back(c);
    }
    return true;
}

void KanjiReaderUnicode::ToInternal(const std::string& bytes, std::string& internal) const {
    internal = bytes;
}
