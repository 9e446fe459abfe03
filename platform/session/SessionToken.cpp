// Random values of the peer session: a joiner's secret token and a session's instance GUID.
#include "platform/session/SessionToken.h"

#include <random>

namespace platform::session {

// Fills 16 bytes from four 32-bit draws of std::random_device, low byte first, and shapes such a
// token into a GUID by overwriting its version and variant bits.
SessionToken RandomToken() {
    std::random_device device;
    SessionToken token{};
    for (std::size_t i = 0; i < token.size(); i += 4) {
        const std::uint32_t value = device();
        for (std::size_t j = 0; j < 4; ++j) {
            token[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
        }
    }
    return token;
}

Guid RandomGuid() {
    const SessionToken bytes = RandomToken();
    Guid guid;
    guid.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                 (std::uint32_t(bytes[2]) << 8) | bytes[3];
    guid.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    // The top four bits give way to the version: 0xABCD becomes 0x4BCD.
    guid.data3 = static_cast<std::uint16_t>((((bytes[6] << 8) | bytes[7]) & 0x0FFF) | 0x4000); // version 4
    for (int i = 0; i < 8; ++i) {
        guid.data4[i] = bytes[8 + i];
    }
    // The top two bits become binary 10, so 0xFF turns into 0xBF and the byte lies between 0x80
    // and 0xBF. Six fixed bits leave 122 random ones.
    guid.data4[0] = static_cast<std::uint8_t>((guid.data4[0] & 0x3F) | 0x80); // variant 1
    return guid;
}

} // namespace platform::session
