// The base of the readers that turn bytes of one text code into the internal form.
#include "common/foundation/KanjiReader.h"

#include "common/foundation/ShiftJISTable.h"

namespace {

// The get area of any stream buffer. The standard keeps it protected; naming the members through a
// derived class to form member pointers is allowed, and lets a whole run of bytes up to a line
// break be taken at once instead of one call per byte.
struct GetArea : std::streambuf {
    static char* Next(std::streambuf& buffer) { return (buffer.*&GetArea::gptr)(); }
    static char* End(std::streambuf& buffer) { return (buffer.*&GetArea::egptr)(); }
    static void Skip(std::streambuf& buffer, std::size_t count) {
        while (count > 0) {
            const int step = count > 0x40000000u ? 0x40000000 : static_cast<int>(count);
            (buffer.*&GetArea::gbump)(step);
            count -= static_cast<std::size_t>(step);
        }
    }
};

} // namespace

bool KanjiReader::ReadLine(std::istream& input, std::string& line) {
    using Traits = std::istream::traits_type;
    const std::istream::sentry ok(input, true);
    if (!ok) {
        return !line.empty();
    }
    std::streambuf& buffer = *input.rdbuf();
    for (;;) {
        // Refills the get area when it is empty; the end of input ends the line.
        if (Traits::eq_int_type(buffer.sgetc(), Traits::eof())) {
            input.setstate(std::ios::eofbit | std::ios::failbit);
            return !line.empty();
        }
        const char* begin = GetArea::Next(buffer);
        const char* end = GetArea::End(buffer);
        char brk;
        if (begin == end) {
            // A buffer that hands out bytes without a get area: one byte at a time.
            brk = Traits::to_char_type(buffer.sbumpc());
            if (brk != '\n' && brk != '\r') {
                line.push_back(brk);
                continue;
            }
        } else {
            const char* stop = begin;
            while (stop != end && *stop != '\n' && *stop != '\r') {
                ++stop;
            }
            line.append(begin, stop);
            GetArea::Skip(buffer, static_cast<std::size_t>(stop - begin));
            if (stop == end) {
                continue;
            }
            brk = *stop;
            GetArea::Skip(buffer, 1);
        }
        if (brk == '\r') {
            // A LF right after the CR belongs to the same break. The next byte is only looked at,
            // never read and put back: a stream need not accept a put-back.
            const Traits::int_type next = buffer.sgetc();
            if (Traits::eq_int_type(next, Traits::eof())) {
                input.setstate(std::ios::eofbit | std::ios::failbit);
            } else if (next == '\n') {
                buffer.sbumpc();
            }
        }
        line += lineEnd_;
        return true;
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
    const std::size_t decoded = table->Decode(reinterpret_cast<const unsigned char*>(sjis.data()),
                                              sjis.size(), [&out](char16_t unit) {
                                                  out[0] = static_cast<char>(unit >> 8);
                                                  out[1] = static_cast<char>(unit & 0xFF);
                                                  out += 2;
                                              });
    internal.resize(static_cast<std::size_t>(out - internal.data()));
    if (decoded != sjis.size()) {
        throw cant_convert();
    }
}
