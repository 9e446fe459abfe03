// Writes 16-bit PCM RIFF WAVE files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WaveWriter final {
public:
    // Writes mono 16-bit little-endian PCM at sampleRate (Hz) to path (UTF-8, "/" separators).
    // Throws file_error when the file cannot be written.
    static void WriteMono16(const std::string& path, int sampleRate,
                            const std::vector<std::int16_t>& samples);
};
