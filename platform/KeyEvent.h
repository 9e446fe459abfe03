// The buffered keyboard record: what the keyboard device hands on and the input methods translate.
#pragma once

#include <cstdint>

namespace platform {

// Five 32-bit fields, 20 bytes, in this order. On input `key` is the key's code from the scan-code
// table (ScanCodeTable.h); an input method's output records carry a key code with its Shift and
// thumb bits there and copy the other four fields from the record that produced them.
struct KeyEvent {
    std::int32_t key = 0;
    // Bit 0x80 set while the key is down (a press), clear for a release.
    std::uint32_t data = 0;
    // Milliseconds on the program's clock when the key changed.
    std::uint32_t timeStamp = 0;
    std::uint32_t sequence = 0;
    std::uint32_t appData = 0;

    static constexpr std::uint32_t kPressed = 0x80;

    bool IsPressed() const { return (data & kPressed) != 0; }

    bool operator==(const KeyEvent&) const = default;
};

static_assert(sizeof(KeyEvent) == 20, "the keyboard record is five 32-bit fields");

} // namespace platform
