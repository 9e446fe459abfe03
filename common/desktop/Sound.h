// One PCM sound held in memory, played once in the background through the process's audio engine.
#pragma once

#include "platform/myexception.h"

#include <cstdint>
#include <memory>

namespace platform {
class AudioEngine;
class PcmClip;
} // namespace platform

// Filled by a SoundReader (SoundReaderWAVE for RIFF WAVE files). Used from one thread at a time.
// Not copyable; Copy makes a separate copy of a loaded sound.
class Sound {
public:
    // The stream is not a RIFF WAVE with "fmt " and "data" chunks, or its format chunk is short.
    class not_support : public myexception {
    public:
        not_support() : myexception(u"Not supported.") {}
    };

    // The header record, laid out as the header of a RIFF WAVE file. The fields from formatTag to
    // extraFormatSize are the wave format handed to the output.
    struct Header {
        char riffTag[4] = {'R', 'I', 'F', 'F'};
        std::uint32_t riffSize = 0; // kept for the layout, not used
        char formatChunkTag[4] = {'f', 'm', 't', ' '};
        std::uint32_t formatChunkSize = 18;
        std::uint16_t formatTag = 1; // PCM
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0;     // frames per second
        std::uint32_t bytesPerSecond = 0; // computed by Allocate
        std::uint16_t blockAlign = 0;     // computed by Allocate
        std::uint16_t bitsPerSample = 0;
        std::uint16_t extraFormatSize = 0;
        char dataTag[4] = {'d', 'a', 't', 'a'};
        std::uint32_t dataSize = 0;               // length of the samples in bytes
        std::unique_ptr<unsigned char[]> samples; // dataSize bytes once allocated
    };

    // Plays through `engine`; null: the process's shared engine (AudioEngine::Shared), taken at Play.
    explicit Sound(std::shared_ptr<platform::AudioEngine> engine = nullptr);
    // Close.
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Stops the sound when it plays, lets the output go and frees the samples and the header.
    virtual void Close();
    // Makes the header when there is none and sets every field to its value after reset (the samples
    // are freed).
    virtual void Reset();
    // Block align = channels * bits / 8, bytes per second = block align * rate, then a sample block
    // of dataSize bytes. Throws exec_error "Exec Error." when there is no header or no memory.
    virtual void Allocate();
    // True when the header holds a sample block.
    virtual bool IsLoaded() const;
    // Plays the whole sample block once from its beginning, in the background; a sound that still
    // plays starts again. `unused` is not read. A sound that holds nothing plays nothing. Throws
    // exec_error "Exec Error." when the samples cannot be played (a layout other than 1 or 2 channels
    // of 8, 16, 24 or 32 bits at 100 to 200000 Hz); the sound is then closed.
    virtual void Play(int unused = 0);
    // Becomes a copy of `other` (header and samples); throws exec_error "Exec Error." unless `other`
    // is loaded. Whatever this sound held is closed first.
    virtual void Copy(const Sound& other);

    // The header, null until Reset.
    Header* GetHeader() { return header_.get(); }
    const Header* GetHeader() const { return header_.get(); }
    // The byte count of the samples (the "data" chunk), 0 without a header.
    std::uint32_t GetDataSize() const { return header_ ? header_->dataSize : 0; }
    // The sample block, null until allocated.
    const unsigned char* GetSamples() const { return header_ ? header_->samples.get() : nullptr; }

private:
    void ReleaseOutput();

    std::unique_ptr<Header> header_;
    std::shared_ptr<platform::AudioEngine> engineChoice_; // what Play opens; null: the shared engine
    std::shared_ptr<platform::AudioEngine> output_;       // the open output, null when none
    std::shared_ptr<const platform::PcmClip> playing_;    // what the output plays, null when none
    std::uint64_t tag_;                                   // the mixer voices of this sound
};
