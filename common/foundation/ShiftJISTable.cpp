// Code page 932 (Shift-JIS) tables, both ways, taken from the system's iconv converter.
#include "common/foundation/ShiftJISTable.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <string>

namespace {

// One iconv descriptor, closed on every path.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // iconv_open reports failure as -1, not null. Throwing here also keeps the destructor from
        // running, so iconv_close never gets that value.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv_open failed: ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in` and returns the number of bytes written to `out`, or -1 when the
    // converter refuses any part of it.
    int Convert(const unsigned char* in, std::size_t inLength, unsigned char* out, std::size_t outSize) {
        // The null arguments reset the descriptor to its initial state, so a sequence refused in
        // an earlier call cannot affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
        char* dst = reinterpret_cast<char*>(out);
        std::size_t srcLeft = inLength;
        std::size_t dstLeft = outSize;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0) {
            return -1;
        }
        // Flushes what the converter may still hold back, so that the returned length counts it.
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            return -1;
        }
        return static_cast<int>(outSize - dstLeft);
    }

private:
    iconv_t cd_;
};

} // namespace

ShiftJISTable::ShiftJISTable(const char* codeName)
    : pairs_(new char16_t[65536]()), encode_(new std::uint16_t[65536]()) {
    // Naming the byte order keeps iconv from writing a byte-order mark, which would lengthen the
    // answers and fail the two-byte tests below.
    Converter decoder("UTF-16BE", codeName);
    Converter encoder(codeName, "UTF-16BE");
    unsigned char out[8];

    for (unsigned int b = 0; b < 256; ++b) {
        if (IsLead(b)) {
            continue;
        }
        const unsigned char in[1] = {static_cast<unsigned char>(b)};
        // Two bytes are exactly one code unit. Any other answer leaves the entry at 0, which the
        // lookups read as "no character".
        if (decoder.Convert(in, 1, out, sizeof out) == 2) {
            single_[b] = static_cast<char16_t>((out[0] << 8) | out[1]);
        }
    }
    for (unsigned int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLead(lead)) {
            continue;
        }
        for (unsigned int trail = 0; trail < 256; ++trail) {
            if (!IsTrail(trail)) {
                continue;
            }
            const unsigned char in[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            if (decoder.Convert(in, 2, out, sizeof out) == 2) {
                // For example, 0x82 0xA0 decodes to 0x30 0x42, so pairs_[0x82A0] becomes 0x3042.
                pairs_[(lead << 8) | trail] = static_cast<char16_t>((out[0] << 8) | out[1]);
            }
        }
    }
    for (unsigned int unit = 1; unit < 65536; ++unit) {
        const unsigned char in[2] = {static_cast<unsigned char>(unit >> 8), static_cast<unsigned char>(unit)};
        const int n = encoder.Convert(in, 2, out, sizeof out);
        if (n == 1 && out[0] != 0) {
            encode_[unit] = out[0];
        } else if (n == 2 && IsLead(out[0]) && IsTrail(out[1])) {
            // A lead byte is at least 0x81, so a packed pair is at least 0x8140 and cannot be
            // mistaken for a one-byte value.
            encode_[unit] = static_cast<std::uint16_t>((out[0] << 8) | out[1]);
        }
    }
}

const ShiftJISTable* ShiftJISTable::Get() {
    // The static is initialized once, even when threads race here. A failed open is remembered
    // too: later calls return null without another attempt.
    static const ShiftJISTable* const table = []() -> const ShiftJISTable* {
        try {
            return new ShiftJISTable("CP932");
        } catch (const std::runtime_error&) {
            return nullptr;
        }
    }();
    return table;
}
