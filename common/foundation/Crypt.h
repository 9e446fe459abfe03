// The byte scrambler: the data XORed with a keystream from a linear congruential generator.
#pragma once

#include "common/foundation/FileCoder.h"

#include <cstdint>

// For every byte: state = state * 1103515245 + 12345 (mod 2^32), and the byte is XORed with bits
// 16 to 23 of the new state. Scrambling twice from the same state restores the data, so Decode is
// Encode. The state carries on from one call to the next; it is never reset. Not encryption:
// anyone with the seed (or enough data) can undo it.
class Crypt final : public FileCoder {
public:
    // The state to start from; each file format passes its own seed.
    explicit Crypt(std::uint32_t state) : state_(state) {}

    // Writes one byte per input byte. Throws exec_error "file error" when the output stream
    // refuses a write.
    void Encode(std::istream& input, std::ostream& output) override;
    void Decode(std::istream& input, std::ostream& output) override { Encode(input, output); }

private:
    std::uint32_t state_;
};
