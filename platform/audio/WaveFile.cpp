// The PCM format and sample bytes of a RIFF WAVE file held in memory.
#include "platform/audio/WaveFile.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/RiffReader.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t Half(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Word(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

WaveFile WaveFile::Parse(const unsigned char* data, std::size_t size) {
    const RiffReader reader(data, size);
    const auto riff = reader.Descend(nullptr, FourCC("RIFF"), FourCC("WAVE"));
    if (!riff) {
        throw AudioError(audio_result::kBadFormat, u"not a RIFF WAVE file");
    }
    const auto fmt = reader.Descend(&*riff, FourCC("fmt "));
    if (!fmt) {
        throw AudioError(audio_result::kInvalidData, u"no \"fmt \" chunk");
    }
    // WAVEFORMATEX as far as it goes: tag, channels, rate, bytes per second, block align, bits,
    // extra size, and for the extensible form valid bits, channel mask and the sub-format GUID.
    unsigned char format[40] = {};
    const std::size_t formatBytes = reader.Read(*fmt, 0, format, sizeof format);
    if (fmt->size < 16 || formatBytes < 16) {
        throw AudioError(audio_result::kInvalidData, u"\"fmt \" chunk too short");
    }
    std::uint16_t tag = Half(format);
    if (tag == kFormatExtensible && formatBytes >= 26) {
        tag = Half(format + 24); // the first two bytes of the sub-format GUID are the plain tag
    }
    WaveFile wave;
    wave.channels = Half(format + 2);
    wave.rate = static_cast<int>(std::min<std::uint32_t>(Word(format + 4), 0x7FFFFFFF));
    wave.bits = Half(format + 14);
    if (tag != kFormatPcm) {
        throw AudioError(audio_result::kWaveFormat, u"samples are not integer PCM");
    }
    const auto chunk = reader.Descend(&*riff, FourCC("data"));
    if (!chunk) {
        throw AudioError(audio_result::kInvalidData, u"no \"data\" chunk");
    }
    if (reader.Available(*chunk) < chunk->size) {
        throw AudioError(audio_result::kInvalidData, u"samples cut short");
    }
    wave.samples = data + chunk->dataBegin;
    wave.bytes = chunk->size;
    return wave;
}

} // namespace platform
