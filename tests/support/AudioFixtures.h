// Byte builders for the audio tests: RIFF chunks, WAVE files, a small MIDI file, clips and renders.
#pragma once

#include "platform/audio/Mixer.h"
#include "platform/audio/PcmClip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audio_fixtures {

// Little-endian 32 and 16-bit values as bytes.
std::string Le32(std::uint32_t v);
std::string Le16(std::uint16_t v);
// A chunk with its pad byte when the body is odd.
std::string Chunk(const std::string& id, const std::string& body);
std::string Riff(const std::string& form, const std::string& chunks);
// The 16-byte PCM format body.
std::string Format(int channels, int rate, int bits, std::uint16_t tag = 1);
// A whole WAVE file: the format chunk, then the data chunk with `samples`.
std::string Wave(int channels, int rate, int bits, const std::string& samples);
// 16-bit samples as little-endian bytes.
std::string Pcm16(const std::vector<std::int16_t>& values);

// A format-0 MIDI file at 480 ticks a quarter note (120 bpm): piano, C4 and E4 for one beat.
std::string TinyMidi();

std::vector<unsigned char> Bytes(const std::string& s);

// Whether every value is `expected`.
inline bool AllEqual(const std::vector<int>& values, int expected) {
    for (int v : values) {
        if (v != expected) {
            return false;
        }
    }
    return true;
}

// The helpers below stand on the audio library; a program that uses them links platform_audio.

// A mono 16-bit clip of the given sample values at `rate`.
inline std::shared_ptr<const platform::PcmClip> Clip(const std::vector<std::int16_t>& values,
                                                     int rate = 44100) {
    const std::string bytes = Pcm16(values);
    return platform::PcmClip::FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 1,
                                        rate, 16);
}
// A mono clip of `frames` frames, all `value`.
inline std::shared_ptr<const platform::PcmClip> Flat(std::int16_t value, std::size_t frames,
                                                     int rate = 44100) {
    return Clip(std::vector<std::int16_t>(frames, value), rate);
}

// Renders `frames` frames; returns the left channel.
inline std::vector<int> RenderLeft(platform::Mixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    mixer.Render(out.data(), frames);
    std::vector<int> left(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = out[i * 2];
    }
    return left;
}

} // namespace audio_fixtures
