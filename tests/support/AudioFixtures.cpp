// Byte builders for the audio tests: RIFF chunks, WAVE files and a small MIDI file.
#include "tests/support/AudioFixtures.h"

namespace audio_fixtures {

// Builds audio files as byte strings from the inside out: integers become little-endian bytes,
// those make up chunk bodies, and the outer header is put around finished chunks. Sizes are
// measured on strings already built, so an inner part must be complete before the part around it.
// The MIDI builder shares none of these helpers, since its lengths are big-endian.
std::string Le32(std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}
std::string Le16(std::uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string Chunk(const std::string& id, const std::string& body) {
    // The size leaves out the pad byte: a 3-byte body is stored with size 3 but followed by one
    // zero.
    std::string out = id + Le32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() % 2 != 0) {
        out.push_back('\0');
    }
    return out;
}
std::string Riff(const std::string& form, const std::string& chunks) {
    // The size counts the 4-byte form and the chunks with their pad bytes, but not "RIFF" or
    // itself.
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + form + chunks;
}
std::string Format(int channels, int rate, int bits, std::uint16_t tag) {
    // Bytes per frame: 2 channels of 16 bits give 4, so a rate of 44100 makes 176400 bytes a
    // second.
    const int align = channels * bits / 8;
    return Le16(tag) + Le16(static_cast<std::uint16_t>(channels)) + Le32(static_cast<std::uint32_t>(rate)) +
           Le32(static_cast<std::uint32_t>(rate * align)) + Le16(static_cast<std::uint16_t>(align)) +
           Le16(static_cast<std::uint16_t>(bits));
}
std::string Wave(int channels, int rate, int bits, const std::string& samples) {
    return Riff("WAVE", Chunk("fmt ", Format(channels, rate, bits)) + Chunk("data", samples));
}
std::string Pcm16(const std::vector<std::int16_t>& values) {
    std::string out;
    for (std::int16_t v : values) {
        out += Le16(static_cast<std::uint16_t>(v));
    }
    return out;
}

std::string TinyMidi() {
    // The explicit lengths keep the zero bytes, at which a plain literal would end. The delta time
    // 83 60 is 3 * 128 + 96 = 480 ticks.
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

std::vector<unsigned char> Bytes(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

} // namespace audio_fixtures
