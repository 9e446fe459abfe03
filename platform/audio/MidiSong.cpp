// A standard MIDI file held in memory, checked for a sound chunk structure when it is made.
#include "platform/audio/MidiSong.h"

#include "platform/audio/AudioError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

std::uint32_t BigWord(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
std::uint16_t BigHalf(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The synthesiser's reader gives up on a song at the first event it cannot read, and when asked to
// repeat such a song it retries it without end inside one render call. So every event is read here
// first, by the same rules, and a song it would refuse is refused when it is loaded.
class TrackReader {
public:
    TrackReader(const unsigned char* data, std::size_t size) : p_(data), end_(data + size) {}

    // True when the track's events read to an end-of-track event inside the chunk.
    bool ReadAll() {
        int running = -1;
        while (true) {
            std::uint32_t delta = 0;
            if (!Length(delta) || p_ >= end_) {
                return false;
            }
            ticks_ += delta;
            int status = *p_;
            if (status & 0x80) {
                ++p_;
            } else if (running < 0) {
                return false; // data byte with no status to run on
            } else {
                status = running;
            }
            if (status == 0xFF) {
                if (p_ >= end_) {
                    return false;
                }
                const int type = *p_++;
                std::uint32_t length = 0;
                if (!Length(length) || length > static_cast<std::size_t>(end_ - p_)) {
                    return false;
                }
                // Meta events whose size the reader insists on.
                if ((type == 0x51 && length != 3) || (type == 0x54 && length != 5) ||
                    (type == 0x58 && length != 4) || (type == 0x59 && length != 2)) {
                    return false;
                }
                p_ += length;
                if (type == 0x2F) {
                    return true;
                }
                running = -1;
            } else if (status == 0xF0 || status == 0xF7) {
                std::uint32_t length = 0;
                if (!Length(length) || length > static_cast<std::size_t>(end_ - p_)) {
                    return false;
                }
                p_ += length;
                running = -1;
            } else if (status >= 0xF0) {
                return false; // system common and real-time messages have no place in a file
            } else {
                const int bytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                if (end_ - p_ < bytes) {
                    return false;
                }
                p_ += bytes;
                running = status;
            }
        }
    }

    // The track's length in ticks, once read.
    std::uint64_t Ticks() const { return ticks_; }

private:
    // A variable-length number of at most four bytes.
    bool Length(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (p_ >= end_) {
                return false;
            }
            const unsigned char byte = *p_++;
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80) == 0) {
                return true;
            }
        }
        return false;
    }

    const unsigned char* p_;
    const unsigned char* end_;
    std::uint64_t ticks_ = 0;
};

// More tracks than the synthesiser's player takes.
constexpr unsigned kMaxTracks = 128;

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
    // A header of another size, or time in SMPTE frames (division's top bit), the player cannot read.
    if (headerSize != 6 || format > 2 || tracks == 0 || tracks > kMaxTracks || division == 0 ||
        (division & 0x8000) != 0) {
        throw AudioError(audio_result::kInvalidData, u"damaged MIDI header");
    }
    std::uint64_t offset = 8ull + headerSize;
    unsigned found = 0;
    std::uint64_t ticks = 0;
    while (found < tracks) {
        if (offset + 8 > size) {
            throw AudioError(audio_result::kInvalidData, u"MIDI tracks missing");
        }
        const std::uint64_t length = BigWord(data + offset + 4);
        if (offset + 8 + length > size) {
            throw AudioError(audio_result::kInvalidData, u"MIDI track cut short");
        }
        for (int i = 0; i < 4; ++i) {
            if (data[offset + i] < 0x20 || data[offset + i] > 0x7E) {
                throw AudioError(audio_result::kInvalidData, u"MIDI chunk of no name");
            }
        }
        if (std::memcmp(data + offset, "MTrk", 4) == 0) {
            TrackReader track(data + offset + 8, static_cast<std::size_t>(length));
            if (!track.ReadAll()) {
                throw AudioError(audio_result::kInvalidData, u"MIDI track damaged");
            }
            ticks = std::max(ticks, track.Ticks());
            ++found;
        }
        offset += 8 + length;
    }
    return std::shared_ptr<const MidiSong>(new MidiSong(std::move(bytes), ticks));
}

} // namespace platform
