// Immutable PCM sample data, converted once to float frames at the sound's own rate.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

// The mixer plays clips; a clip never changes once made, so the render thread reads it without a
// lock while any number of voices and owners share it.
class PcmClip final {
public:
    // Formats the mixer takes: 1 or 2 channels, 8 (unsigned), 16, 24 or 32 (signed, little-endian)
    // bits, 100 to 200000 frames per second.
    static bool IsSupported(int channels, int rate, int bits);

    // Converts `bytes` bytes of interleaved integer PCM. Bytes that do not fill a whole frame at the
    // end are dropped. Throws AudioError (kUnsupportedWave) for a format IsSupported refuses.
    static std::shared_ptr<const PcmClip> FromBytes(const unsigned char* data, std::size_t bytes,
                                                    int channels, int rate, int bits);

    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    std::size_t Frames() const { return frames_; }
    // Frames() * Channels() samples in [-1, 1), interleaved.
    const float* Samples() const { return samples_.data(); }

private:
    PcmClip(std::vector<float> samples, int channels, int rate);

    std::vector<float> samples_;
    int channels_;
    int rate_;
    std::size_t frames_;
};

} // namespace platform
