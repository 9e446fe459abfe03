// Reads a RIFF WAVE file into a Sound: the "fmt " chunk's layout and the "data" chunk's samples.
#include "common/desktop/SoundReaderWAVE.h"

#include "common/desktop/Sound.h"
#include "common/foundation/exec_error.h"
#include "platform/audio/RiffReader.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// Bytes read from the stream at a time, so that a size the file does not back costs no memory.
constexpr std::size_t kReadStep = 1 << 16;

std::uint16_t Half(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Word(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

void SoundReaderWAVE::Read(Sound& sound, std::istream& stream) {
    sound_ = &sound;
    try {
        sound.Close();
        sound.Reset();
        const std::vector<unsigned char> block = ReadChunk(stream);
        Parse(block.data(), block.size());
    } catch (...) {
        sound.Close();
        sound_ = nullptr;
        throw;
    }
    sound_ = nullptr;
}

std::vector<unsigned char> SoundReaderWAVE::ReadChunk(std::istream& stream) {
    std::vector<unsigned char> block(8, 0);
    stream.read(reinterpret_cast<char*>(block.data()), 8);
    if (stream.gcount() < 8) {
        block.resize(static_cast<std::size_t>(stream.gcount()));
        return block; // no whole chunk header: not a RIFF file
    }
    std::uint64_t remaining = Word(block.data() + 4);
    try {
        while (remaining > 0 && stream) {
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kReadStep));
            const std::size_t before = block.size();
            block.resize(before + step);
            stream.read(reinterpret_cast<char*>(block.data() + before), static_cast<std::streamsize>(step));
            const std::size_t got = static_cast<std::size_t>(stream.gcount());
            block.resize(before + got);
            remaining -= got;
            if (got < step) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        throw exec_error();
    }
    return block;
}

void SoundReaderWAVE::Parse(const unsigned char* block, std::size_t length) {
    using platform::FourCC;
    const platform::RiffReader reader(block, length);
    const auto riff = reader.Descend(nullptr, FourCC("RIFF"), FourCC("WAVE"));
    if (!riff) {
        throw Sound::not_support();
    }
    const auto fmt = reader.Descend(&*riff, FourCC("fmt "));
    if (!fmt) {
        throw Sound::not_support();
    }
    // The chunk is read whole, its size taken as a 16-bit number; the channels, rate and bits lie in
    // its first 16 bytes, so a chunk shorter than that is refused rather than read past.
    const std::size_t formatSize = static_cast<std::uint16_t>(fmt->size);
    std::vector<unsigned char> format(std::max<std::size_t>(formatSize, 16), 0);
    if (reader.Read(*fmt, 0, format.data(), formatSize) < formatSize || formatSize < 16) {
        throw Sound::not_support();
    }
    Sound::Header& header = *sound_->GetHeader();
    header.channels = Half(format.data() + 2);
    header.sampleRate = Word(format.data() + 4);
    header.bitsPerSample = Half(format.data() + 14);

    const auto data = reader.Descend(&*riff, FourCC("data"));
    if (!data) {
        throw Sound::not_support();
    }
    header.dataSize = data->size;
    // Samples the file does not hold are a failure before any memory is taken for them.
    if (reader.Available(*data) < header.dataSize) {
        throw exec_error();
    }
    sound_->Allocate();
    reader.Read(*data, 0, header.samples.get(), header.dataSize);
}
