// A standard MIDI file held in memory, checked for a sound chunk structure when it is made.
#include "platform/audio/MidiSong.h"

#include "platform/audio/AudioError.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

std::uint32_t BigWord(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
std::uint16_t BigHalf(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

} // namespace

bool MidiSong::LooksLikeMidi(const unsigned char* data, std::size_t size) {
    return size >= 4 && std::memcmp(data, "MThd", 4) == 0;
}

std::shared_ptr<const MidiSong> MidiSong::FromBytes(std::vector<unsigned char> bytes) {
    const unsigned char* data = bytes.data();
    const std::uint64_t size = bytes.size();
    if (!LooksLikeMidi(data, bytes.size())) {
        throw AudioError(audio_result::kBadFormat, u"not a standard MIDI file");
    }
    if (size < 14) {
        throw AudioError(audio_result::kInvalidData, u"MIDI header cut short");
    }
    const std::uint32_t headerSize = BigWord(data + 4);
    const std::uint16_t format = BigHalf(data + 8);
    const std::uint16_t tracks = BigHalf(data + 10);
    const std::uint16_t division = BigHalf(data + 12);
    if (headerSize < 6 || 8ull + headerSize > size || format > 2 || tracks == 0 || division == 0) {
        throw AudioError(audio_result::kInvalidData, u"damaged MIDI header");
    }
    std::uint64_t offset = 8ull + headerSize;
    unsigned found = 0;
    while (found < tracks) {
        if (offset + 8 > size) {
            throw AudioError(audio_result::kInvalidData, u"MIDI tracks missing");
        }
        const std::uint64_t length = BigWord(data + offset + 4);
        if (offset + 8 + length > size) {
            throw AudioError(audio_result::kInvalidData, u"MIDI track cut short");
        }
        if (std::memcmp(data + offset, "MTrk", 4) == 0) {
            ++found;
        }
        offset += 8 + length;
    }
    return std::shared_ptr<const MidiSong>(new MidiSong(std::move(bytes)));
}

} // namespace platform
