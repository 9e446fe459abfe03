// Byte builders for the audio tests: RIFF chunks, WAVE files, a small MIDI file, clips and renders.
#pragma once

#include "platform/audio/Mixer.h"
#include "platform/audio/PcmClip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audio_fixtures {

inline std::string Le32(std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}
inline std::string Le16(std::uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
// A chunk with its pad byte when the body is odd.
inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id + Le32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() % 2 != 0) {
        out.push_back('\0');
    }
    return out;
}
inline std::string Riff(const std::string& form, const std::string& chunks) {
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + form + chunks;
}
// The 16-byte PCM format body.
inline std::string Format(int channels, int rate, int bits, std::uint16_t tag = 1) {
    const int align = channels * bits / 8;
    return Le16(tag) + Le16(static_cast<std::uint16_t>(channels)) + Le32(static_cast<std::uint32_t>(rate)) +
           Le32(static_cast<std::uint32_t>(rate * align)) + Le16(static_cast<std::uint16_t>(align)) +
           Le16(static_cast<std::uint16_t>(bits));
}
inline std::string Wave(int channels, int rate, int bits, const std::string& samples) {
    return Riff("WAVE", Chunk("fmt ", Format(channels, rate, bits)) + Chunk("data", samples));
}
inline std::string Pcm16(const std::vector<std::int16_t>& values) {
    std::string out;
    for (std::int16_t v : values) {
        out += Le16(static_cast<std::uint16_t>(v));
    }
    return out;
}

// A format-0 MIDI file at 480 ticks a quarter note (120 bpm): piano, C4 and E4 for one beat.
inline std::string TinyMidi() {
    const std::string track = std::string("\x00\xC0\x00", 3) +         // program 0
                              std::string("\x00\x90\x3C\x64", 4) +     // C4 on
                              std::string("\x00\x90\x40\x64", 4) +     // E4 on
                              std::string("\x83\x60\x80\x3C\x40", 5) + // 480 ticks later C4 off
                              std::string("\x00\x80\x40\x40", 4) +     // E4 off
                              std::string("\x00\xFF\x2F\x00", 4);      // end of track
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF),
                           static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
    };
    return "MThd" + be32(6) + std::string("\x00\x00\x00\x01\x01\xE0", 6) + "MTrk" +
           be32(static_cast<std::uint32_t>(track.size())) + track;
}

inline std::vector<unsigned char> Bytes(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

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

inline bool AllEqual(const std::vector<int>& values, int expected) {
    for (int v : values) {
        if (v != expected) {
            return false;
        }
    }
    return true;
}

} // namespace audio_fixtures
