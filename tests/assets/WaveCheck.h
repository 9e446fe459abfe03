// Reads the format and samples of a RIFF WAVE file, refusing anything malformed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WaveSound {
    int format = 0; // 1 for PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples; // interleaved, when 16-bit PCM
};

// Parses the bytes of a whole file. Throws std::runtime_error naming the fault: a missing "RIFF" or
// "WAVE" tag, a RIFF length that disagrees with the file, a chunk running past the end, no "fmt "
// chunk before "data", or a data length that is not a whole number of sample frames.
WaveSound ReadWave(const std::string& bytes);
