// The PCM format and sample bytes of a RIFF WAVE file held in memory.
#pragma once

#include <cstddef>

namespace platform {

// A view into the block given to Parse; valid while that block lives.
class WaveFile final {
public:
    // Reads the "fmt " and "data" chunks of the "WAVE" form. Throws AudioError: kBadFormat when the
    // block is not a RIFF WAVE file, kInvalidData when "fmt " or "data" is missing, "fmt " is shorter
    // than the 16 bytes of a PCM format or the samples are cut short, kWaveFormat when the samples are not
    // integer PCM.
    static WaveFile Parse(const unsigned char* data, std::size_t size);

    int channels = 0;
    int rate = 0; // frames per second
    int bits = 0; // bits per sample
    const unsigned char* samples = nullptr;
    std::size_t bytes = 0; // the size of the "data" chunk
};

} // namespace platform
