// CRC-16/X-25: reflected polynomial 0x8408, initial value 0xFFFF, final XOR 0xFFFF.
#include "common/foundation/CRC.h"

CRC::CRC() {
    for (int i = 0; i < 256; ++i) {
        unsigned int c = static_cast<unsigned int>(i);
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) != 0 ? (c >> 1) ^ 0x8408u : c >> 1;
        }
        table_[i] = static_cast<int>(c);
    }
}

int CRC::Compute(std::istream& input) const {
    unsigned int h = 0xFFFF;
    std::istream::int_type b;
    std::streambuf* buf = input.rdbuf();
    if (!input.good() || buf == nullptr) {
        input.setstate(std::ios::eofbit | std::ios::failbit);
        return static_cast<int>(h ^ 0xFFFF);
    }
    while ((b = buf->sbumpc()) != std::istream::traits_type::eof()) {
        h = (h >> 8) ^ static_cast<unsigned int>(table_[(h ^ static_cast<unsigned int>(b)) & 0xFF]);
    }
    input.setstate(std::ios::eofbit | std::ios::failbit);
    return static_cast<int>(h ^ 0xFFFF);
}
