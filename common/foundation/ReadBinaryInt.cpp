// Reading a big- or little-endian integer of one to four bytes from a byte stream.
#include "common/foundation/ReadBinaryInt.h"

#include "common/foundation/exec_error.h"
#include "common/foundation/file_error.h"

std::int32_t ReadBinaryInt(std::istream& input, int count, bool bigEndian) {
    if (count < 1 || count > 4) {
        throw exec_error();
    }
    unsigned char bytes[4] = {};
    input.read(reinterpret_cast<char*>(bytes), count);
    if (!input) {
        throw file_error();
    }
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned int b = bytes[bigEndian ? i : count - 1 - i];
        value = (value << 8) | b;
    }
    return static_cast<std::int32_t>(value);
}
