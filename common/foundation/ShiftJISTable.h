// Code page 932 (Shift-JIS) tables, both ways, taken from the system's iconv converter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The whole of code page 932 as two lookup tables, filled once by asking glibc's iconv about every
// byte, every lead/trail pair and every UTF-16 code unit; the answers are exactly the converter's
// answers, without a converter call (or a shared descriptor) per character afterwards.
// Immutable once built, so any thread may read it.
class ShiftJISTable final {
public:
    // Builds the tables from the iconv converter named `codeName` (the system uses "CP932").
    // Throws std::runtime_error when the converter cannot be opened.
    explicit ShiftJISTable(const char* codeName);

    // The process-wide table for "CP932", built on the first call (thread-safe); null when the
    // converter cannot be opened. Never freed.
    static const ShiftJISTable* Get();

    // 0x81 to 0x9F and 0xE0 to 0xFC.
    static bool IsLead(unsigned int byte) {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }
    // 0x40 to 0x7E and 0x80 to 0xFC.
    static bool IsTrail(unsigned int byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

    // The code unit of a byte that stands alone (not a lead byte); 0 when the code page has none
    // (NUL included).
    char16_t DecodeSingle(unsigned int byte) const { return single_[byte & 0xFF]; }
    // The code unit of a lead and trail pair; 0 when the code page has none.
    char16_t DecodePair(unsigned int lead, unsigned int trail) const {
        return IsLead(lead) ? pairs_[((lead & 0xFF) << 8) | (trail & 0xFF)] : 0;
    }
    // The bytes of a code unit: a value below 0x100 is one byte, a larger one a lead byte (high) and
    // a trail byte (low); 0 when the code page cannot represent the unit (NUL included).
    std::uint16_t Encode(char16_t unit) const { return encode_[unit]; }

    // Decodes `length` bytes, calling emit(code unit) for each character, up to the end or to the
    // first byte or pair the code page does not map (a lead byte at the end included). Returns the
    // number of bytes decoded: `length` when all of them were.
    template <class Emit>
    std::size_t Decode(const unsigned char* bytes, std::size_t length, Emit&& emit) const {
        std::size_t i = 0;
        while (i < length) {
            const unsigned int b = bytes[i];
            const char16_t single = single_[b];
            if (single != 0) {
                emit(single);
                ++i;
                continue;
            }
            if (!IsLead(b) || i + 1 == length) {
                break;
            }
            const char16_t pair = pairs_[(b << 8) | bytes[i + 1]];
            if (pair == 0) {
                break;
            }
            emit(pair);
            i += 2;
        }
        return i;
    }

private:
    char16_t single_[256] = {};
    std::unique_ptr<char16_t[]> pairs_;       // by lead byte * 256 + trail byte
    std::unique_ptr<std::uint16_t[]> encode_; // 65536 code units
};
