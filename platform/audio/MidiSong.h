// A standard MIDI file held in memory, checked for a sound chunk structure when it is made.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

// Immutable once made; shared between the owner and the voices that play it.
class MidiSong final {
public:
    // Takes the bytes of a standard MIDI file: an "MThd" header of at least 6 bytes with format 0, 1
    // or 2, at least one track and a non-zero time division, followed by as many "MTrk" chunks as the
    // header counts, each inside the file (other chunks between them are skipped). Throws AudioError:
    // kBadFormat when the bytes do not start with "MThd", kInvalidData when the structure is damaged.
    // Events inside the tracks are checked by the synthesiser when it plays; one it cannot read ends
    // that song in silence.
    static std::shared_ptr<const MidiSong> FromBytes(std::vector<unsigned char> bytes);

    // True when `bytes` starts like a standard MIDI file ("MThd").
    static bool LooksLikeMidi(const unsigned char* data, std::size_t size);

    const std::vector<unsigned char>& Bytes() const { return bytes_; }

private:
    explicit MidiSong(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    std::vector<unsigned char> bytes_;
};

} // namespace platform
