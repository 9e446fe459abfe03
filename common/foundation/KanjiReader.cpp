// The base of the readers that turn bytes of one text code into the internal form.
#include "common/foundation/KanjiReader.h"

#include "common/foundation/ShiftJISTable.h"

bool KanjiReader::ReadLine(std::istream& input, std::string& line) {
    using Traits = std::istream::traits_type;
    const std::istream::sentry ok(input, true);
    if (!ok) {
        return !line.empty();
    }
    std::streambuf* buffer = input.rdbuf();
    for (;;) {
        const Traits::int_type c = buffer->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            input.setstate(std::ios::eofbit | std::ios::failbit);
            return !line.empty();
        }
        if (c == '\n') {
            line += lineEnd_;
            return true;
        }
        if (c == '\r') {
            // Looking at the next byte instead of reading it and putting it back: a stream need
            // not accept a put-back, and a peek never fails.
            const Traits::int_type next = buffer->sgetc();
            if (Traits::eq_int_type(next, Traits::eof())) {
                input.setstate(std::ios::eofbit | std::ios::failbit);
            } else if (next == '\n') {
                buffer->sbumpc();
            }
            line += lineEnd_;
            return true;
        }
        line.push_back(Traits::to_char_type(c));
    }
}

void KanjiReader::SJISToInternal(const std::string& sjis, std::string& internal) const {
    const ShiftJISTable* table = ShiftJISTable::Get();
    if (table == nullptr) {
        throw cant_convert();
    }
    const std::size_t start = internal.size();
    internal.resize(start + sjis.size() * 2);
    char* out = internal.data() + start;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(sjis.data());
    const unsigned char* end = in + sjis.size();
    while (in < end) {
        char16_t unit;
        if (ShiftJISTable::IsLead(*in)) {
            if (in + 1 == end) {
                unit = 0;
            } else {
                unit = table->DecodePair(in[0], in[1]);
                in += unit != 0 ? 2 : 0;
            }
        } else {
            unit = table->DecodeSingle(*in);
            in += unit != 0 ? 1 : 0;
        }
        if (unit == 0) {
            internal.resize(static_cast<std::size_t>(out - internal.data()));
            throw cant_convert();
        }
        *out++ = static_cast<char>(unit >> 8);
        *out++ = static_cast<char>(unit & 0xFF);
    }
    internal.resize(static_cast<std::size_t>(out - internal.data()));
}
