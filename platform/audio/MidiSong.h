// A standard MIDI file held in memory, checked for a sound chunk structure when it is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Immutable once made; shared between the owner and the voices that play it.
class MidiSong final {
public:
    // Takes the bytes of a standard MIDI file: an "MThd" header of 6 bytes with format 0, 1 or 2,
    // 1 to 128 tracks and a time division in ticks per quarter note, followed by as many "MTrk"
    // chunks as the header counts, each inside the file (other chunks between them are skipped), each
    // a readable list of events that ends with an end-of-track event. Throws AudioError: kBadFormat
    // when the bytes do not start with "MThd", kInvalidData for anything else the synthesiser could
    // not read.
    static std::shared_ptr<const MidiSong> FromBytes(std::vector<unsigned char> bytes);

    // True when `bytes` starts like a standard MIDI file ("MThd").
    static bool LooksLikeMidi(const unsigned char* data, std::size_t size);

    const std::vector<unsigned char>& Bytes() const { return bytes_; }
    // The length of its longest track in ticks; 0 for a song whose events all fall at its start.
    std::uint64_t Ticks() const { return ticks_; }

private:
    MidiSong(std::vector<unsigned char> bytes, std::uint64_t ticks)
        : bytes_(std::move(bytes)), ticks_(ticks) {}

    std::vector<unsigned char> bytes_;
    std::uint64_t ticks_;
};

} // namespace platform
