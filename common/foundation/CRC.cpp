// CRC-16/X-25: reflected polynomial 0x8408, initial value 0xFFFF, final XOR 0xFFFF.
#include "common/foundation/CRC.h"

#include <array>
#include <cstdint>

namespace {

// Tables for sixteen bytes a step: entry [k][b] is the register after byte b followed by k zero
// bytes, starting from zero; [0] is the usual one-byte table. Sixteen bytes XORed into the
// register (only the first two meet its 16 bits) then give the register after all sixteen as the
// XOR of one entry per byte.
constexpr std::size_t kStep = 16;
using SliceTables = std::array<std::array<std::uint16_t, 256>, kStep>;

constexpr SliceTables MakeSliceTables() {
    SliceTables tables{};
    for (unsigned int i = 0; i < 256; ++i) {
        unsigned int c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) != 0 ? (c >> 1) ^ 0x8408u : c >> 1;
        }
        tables[0][i] = static_cast<std::uint16_t>(c);
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (unsigned int i = 0; i < 256; ++i) {
            const unsigned int previous = tables[k - 1][i];
            tables[k][i] = static_cast<std::uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    }
    return tables;
}

constexpr SliceTables kSlices = MakeSliceTables();

} // namespace

int CRC::Compute(std::istream& input) const {
    unsigned int h = 0xFFFF;
    std::istream::int_type b;
    std::streambuf* buf = input.rdbuf();
    if (!input.good() || buf == nullptr) {
        input.setstate(std::ios::eofbit | std::ios::failbit);
        return static_cast<int>(h ^ 0xFFFF);
    }
    while ((b = buf->sbumpc()) != std::istream::traits_type::eof()) {
        h = (h >> 8) ^ kSlices[0][(h ^ static_cast<unsigned int>(b)) & 0xFF];
    }
    input.setstate(std::ios::eofbit | std::ios::failbit);
    return static_cast<int>(h ^ 0xFFFF);
}

int CRC::Compute(const void* data, std::size_t size) const {
    const auto* p = static_cast<const unsigned char*>(data);
    unsigned int h = 0xFFFF;
    for (; size >= kStep; size -= kStep, p += kStep) {
        const unsigned int x = h ^ (p[0] | static_cast<unsigned int>(p[1]) << 8);
        unsigned int next = kSlices[kStep - 1][x & 0xFF] ^ kSlices[kStep - 2][x >> 8];
        for (std::size_t i = 2; i < kStep; ++i) {
            next ^= kSlices[kStep - 1 - i][p[i]];
        }
        h = next;
    }
    for (; size > 0; --size, ++p) {
        h = (h >> 8) ^ kSlices[0][(h ^ *p) & 0xFF];
    }
    return static_cast<int>(h ^ 0xFFFF);
}
