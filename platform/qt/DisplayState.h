// What the surfaces of one display object share: whether their memory is still theirs.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// Held by the display object and every surface it made (shared ownership, so a surface may
// outlive its display object). A surface is lost when the generation it was made or restored in
// is no longer the current one. Any thread.
struct DisplayState {
    std::atomic<uint32_t> generation{0};
    // Primary surfaces alive: a display object has at most one.
    std::atomic<int> primaries{0};
};

} // namespace platform
