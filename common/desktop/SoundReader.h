// The interface of the readers that fill a Sound from a byte stream.
#pragma once

#include <istream>

class Sound;

class SoundReader {
public:
    virtual ~SoundReader() = default;
    // Fills `sound` from `stream` (binary). On failure the sound is left empty (no header) and the
    // failure passes on.
    virtual void Read(Sound& sound, std::istream& stream) = 0;
};
