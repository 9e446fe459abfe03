// CRC-16/X-25: reflected polynomial 0x8408, initial value 0xFFFF, final XOR 0xFFFF.
#pragma once

#include <cstddef>
#include <istream>

class CRC {
public:
    CRC() = default;
    virtual ~CRC() = default;

    // Reads every byte from the stream's position to its end and returns the CRC (0 to 0xFFFF).
    // The stream is left at its end with eof and fail set. No state carries between calls.
    int Compute(std::istream& input) const;

    // The same CRC over `size` bytes in memory, taken sixteen bytes a step: for the large buffers
    // (an inflated replay) where a byte at a time through a stream is the slow part.
    int Compute(const void* data, std::size_t size) const;
};
