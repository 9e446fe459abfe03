// The classic C run-time generator (rand/srand of the original platform), one state per thread.
#include "platform/Random.h"

#include <cstdint>

namespace platform {

namespace {
thread_local unsigned int t_state = 1;
}

void SeedRandom(unsigned int seed) {
    t_state = seed;
}

int NextRandom() {
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFF);
}

std::size_t NextRandomIndex(std::size_t count) {
    constexpr std::uint64_t kValues = std::uint64_t(kRandomMax) + 1;
    if (count <= kValues) {
        return static_cast<std::size_t>(NextRandom()) % count;
    }
    for (;;) {
        // `value` is even over [0, range): every draw multiplies the range by 2^15.
        std::uint64_t value = 0;
        std::uint64_t range = 1;
        while (range < count) {
            value = value * kValues + static_cast<std::uint64_t>(NextRandom());
            range *= kValues;
        }
        if (value < range - range % count) {
            return static_cast<std::size_t>(value % count);
        }
    }
}

} // namespace platform
