// The byte scrambler: the data XORed with a keystream from a linear congruential generator.
#include "common/foundation/Crypt.h"

#include <zlib.h>

#include "common/foundation/KanjiConvert.h"

// Takes bytes straight from the input's stream buffer, scrambles them into a 4096-byte block and
// writes it when full and once more at the end; an input that is not good counts as empty and
// leaves the state alone.
void Crypt::Encode(std::istream& input, std::ostream& output) {
    using Traits = std::istream::traits_type;
    std::streambuf* source = input.good() ? input.rdbuf() : nullptr;
    char block[4096];
    std::size_t used = 0;
    auto flush = [&] {
        output.write(block, static_cast<std::streamsize>(used));
        used = 0;
        if (output.fail()) {
            throw exec_error(ToWide(zError(Z_ERRNO), true));
        }
    };
    if (source != nullptr) {
        for (;;) {
            const Traits::int_type c = source->sbumpc();
            if (Traits::eq_int_type(c, Traits::eof())) {
                break;
            }
            state_ = state_ * 1103515245u + 12345u;
            // From state 1 the step gives 1103527590, whose bits 16 to 23 are 0xC6, so a first
            // byte 0x41 becomes 0x87.
            block[used++] = static_cast<char>(static_cast<unsigned int>(c) ^ ((state_ >> 16) & 0xFF));
            if (used == sizeof block) {
                flush();
            }
        }
    }
    // Reading through the buffer sets no stream flags, so the end is marked by hand.
    input.setstate(std::ios::eofbit | std::ios::failbit);
    if (used != 0) {
        flush();
    }
}
