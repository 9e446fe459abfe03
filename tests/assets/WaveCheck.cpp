// RIFF WAVE parsing for the sound checks: the chunk walk and the PCM fields.
#include "tests/assets/WaveCheck.h"

#include <stdexcept>

namespace {

// Little-endian, whatever the host's byte order: 44 AC 00 00 gives 44100. The casts to unsigned
// char keep bytes from 0x80 up from turning negative and spoiling the higher bits. Callers make
// sure that at + 3 is inside the string.
std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

} // namespace

WaveSound ReadWave(const std::string& bytes) {
    // The size is tested first, so the tags and the length field can be read and size - 8 cannot
    // wrap below zero.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        throw std::runtime_error("not a RIFF WAVE file");
    }
    // The stored length leaves out the tag and the length field itself: a file of 1000 bytes must
    // say 992.
    if (U32(bytes, 4) != bytes.size() - 8) {
        throw std::runtime_error("RIFF length disagrees with the file size");
    }
    WaveSound sound;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t length = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees body <= size, so this subtraction cannot wrap, whereas
        // body + length might on a narrow size_t.
        if (length > bytes.size() - body) {
            throw std::runtime_error("chunk '" + id + "' runs past the end of the file");
        }
        if (id == "fmt ") {
            if (length < 16) {
                throw std::runtime_error("format chunk too short");
            }
            sound.format = U16(bytes, body);
            sound.channels = U16(bytes, body + 2);
            sound.sampleRate = static_cast<int>(U32(bytes, body + 4));
            sound.bitsPerSample = U16(bytes, body + 14);
            const std::uint32_t byteRate = U32(bytes, body + 8);
            const std::uint16_t blockAlign = U16(bytes, body + 12);
            // For 16-bit mono at 44100 the block is 2 bytes and the byte rate 88200.
            if (sound.channels < 1 || blockAlign != sound.channels * sound.bitsPerSample / 8 ||
                byteRate != static_cast<std::uint32_t>(sound.sampleRate) * blockAlign) {
                throw std::runtime_error("inconsistent format chunk");
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                throw std::runtime_error("data chunk before the format chunk");
            }
            const std::size_t frame = static_cast<std::size_t>(sound.channels) * sound.bitsPerSample / 8;
            // A frame of 0 is possible here, for instance with 0 bits per sample and a block of 0,
            // and must be caught before the modulo.
            if (frame == 0 || length % frame != 0) {
                throw std::runtime_error("data is not a whole number of sample frames");
            }
            // Other formats are returned with their fields filled in and no samples.
            if (sound.format == 1 && sound.bitsPerSample == 16) {
                for (std::size_t i = 0; i < length; i += 2) {
                    sound.samples.push_back(static_cast<std::int16_t>(U16(bytes, body + i)));
                }
            }
            return sound;
        }
        // Chunks start at even offsets: a chunk of 5 bytes is followed by one pad byte, so the
        // walk moves on by 6.
        at = body + length + (length & 1);
    }
    throw std::runtime_error("no data chunk");
}
