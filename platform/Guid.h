// A 16-byte globally unique identifier, laid out as the platform's GUID.
#pragma once

#include <cstdint>

namespace platform {

// data1 to data3 are numbers in the machine's order; data4 is eight bytes as written.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    bool operator==(const Guid&) const = default;
};

} // namespace platform
