// Reads a RIFF WAVE file into a Sound: the "fmt " chunk's layout and the "data" chunk's samples.
#pragma once

#include "common/desktop/SoundReader.h"

#include <cstddef>
#include <vector>

// One reader may be used for several reads, one at a time.
class SoundReaderWAVE : public SoundReader {
public:
    // Closes and resets `sound`, reads the file's outermost chunk into memory and parses it. Throws
    // Sound::not_support "Not supported." when the stream is not a RIFF WAVE with "fmt " and "data"
    // chunks or its "fmt " chunk is short (under the 16 bytes of a PCM format, or cut off), and
    // exec_error "Exec Error." when the samples are cut short or memory runs out. On failure the
    // sound is closed.
    void Read(Sound& sound, std::istream& stream) override;

protected:
    // The chunk at the stream's position: its code and little-endian size, then as many of its data
    // bytes as the stream holds (at most the size). The block starts with the code and the size.
    virtual std::vector<unsigned char> ReadChunk(std::istream& stream);
    // Descends into the "WAVE" form, copies channels, rate and bits from "fmt " into the sound's
    // header and the "data" chunk's bytes into its sample block.
    virtual void Parse(const unsigned char* block, std::size_t length);

private:
    Sound* sound_ = nullptr; // the sound being filled, during Read only
};
