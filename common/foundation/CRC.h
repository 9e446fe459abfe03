// CRC-16/X-25: reflected polynomial 0x8408, initial value 0xFFFF, final XOR 0xFFFF.
#pragma once

#include <istream>

class CRC {
public:
    CRC();
    virtual ~CRC() = default;

    // Reads every byte from the stream's position to its end and returns the CRC (0 to 0xFFFF).
    // The stream is left at its end with eof and fail set. No state carries between calls.
    int Compute(std::istream& input) const;

private:
    int table_[256];
};
