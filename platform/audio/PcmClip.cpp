// Immutable PCM sample data, converted once to float frames at the sound's own rate.
#include "platform/audio/PcmClip.h"

#include "platform/audio/AudioError.h"

#include <cstdint>

namespace platform {

// Turns interleaved integer PCM bytes into float samples, each divided by half the range of its
// bit depth. FromBytes asks IsSupported first, so the divisions by frame size and by channel count
// further on never meet a zero. It then hands the finished samples to the private constructor, and
// no method changes them afterwards.
bool PcmClip::IsSupported(int channels, int rate, int bits) {
    return (channels == 1 || channels == 2) && rate >= 100 && rate <= 200000 &&
           (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

// The frame count reads samples_, not the moved-from parameter, so samples_ must stay declared
// before frames_.
PcmClip::PcmClip(std::vector<float> samples, int channels, int rate)
    : samples_(std::move(samples)), channels_(channels), rate_(rate),
      frames_(samples_.size() / static_cast<std::size_t>(channels)) {}

std::shared_ptr<const PcmClip> PcmClip::FromBytes(const unsigned char* data, std::size_t bytes, int channels,
                                                  int rate, int bits) {
    if (!IsSupported(channels, rate, bits)) {
        throw AudioError(audio_result::kUnsupportedWave, u"unsupported PCM layout");
    }
    const std::size_t width = static_cast<std::size_t>(bits / 8);
    const std::size_t frameBytes = width * static_cast<std::size_t>(channels);
    // Counts whole frames only: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames, so 4 samples.
    // Null data gives an empty clip.
    const std::size_t count = (data == nullptr ? 0 : bytes / frameBytes) * static_cast<std::size_t>(channels);
    std::vector<float> samples(count);
    const unsigned char* p = data;
    for (std::size_t i = 0; i < count; ++i, p += width) {
        float value = 0.0f;
        switch (bits) {
        case 8:
            value = (static_cast<int>(p[0]) - 128) / 128.0f;
            break;
        case 16:
            value = static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
            break;
        case 24: {
            std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Bit 23 is the sign: bytes FF FF FF read as 0xFFFFFF, and subtracting 0x1000000
            // leaves -1.
            if (v & 0x800000) {
                v -= 0x1000000;
            }
            value = static_cast<float>(v) / 8388608.0f;
            break;
        }
        default: {
            const std::uint32_t u =
                static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            value = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u)) / 2147483648.0);
            break;
        }
        }
        samples[i] = value;
    }
    return std::shared_ptr<const PcmClip>(new PcmClip(std::move(samples), channels, rate));
}

} // namespace platform
