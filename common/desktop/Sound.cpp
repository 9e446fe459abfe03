// One PCM sound held in memory, played once in the background through the process's audio engine.
#include "common/desktop/Sound.h"

#include "common/foundation/exec_error.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/PcmClip.h"

#include <cstring>
#include <new>

// Holds a header record with its sample block and plays the samples on an engine's mixer under one
// tag taken at construction. A caller makes the header with Reset, fills in its fields, calls
// Allocate for the block and writes the samples before Play. Play keeps the engine it used, so
// that ReleaseOutput later stops the tag on that same engine. Close lets go of the output first
// and the header after it.
Sound::Sound(std::shared_ptr<platform::AudioEngine> engine)
    : engineChoice_(std::move(engine)), tag_(platform::Mixer::NewTag()) {}

Sound::~Sound() {
    Close();
}

void Sound::ReleaseOutput() {
    if (output_) {
        output_->GetMixer().Stop(tag_);
    }
    playing_.reset();
    output_.reset();
}

void Sound::Close() {
    ReleaseOutput();
    header_.reset();
}

void Sound::Reset() {
    if (!header_) {
        header_ = std::make_unique<Header>();
    } else {
        *header_ = Header();
    }
}

// The channels, bits, rate and dataSize must be set before the call. For 2 channels of 16 bits at
// 44100 Hz, blockAlign is 2 * 16 / 8 = 4 and bytesPerSecond is 4 * 44100 = 176400.
void Sound::Allocate() {
    if (!header_) {
        throw exec_error();
    }
    header_->blockAlign = static_cast<std::uint16_t>(header_->channels * header_->bitsPerSample / 8);
    header_->bytesPerSecond = header_->blockAlign * header_->sampleRate;
    try {
        header_->samples = std::make_unique<unsigned char[]>(header_->dataSize);
    } catch (const std::bad_alloc&) {
        throw exec_error();
    }
}

bool Sound::IsLoaded() const {
    return header_ && header_->samples;
}

void Sound::Play(int) {
    ReleaseOutput();
    if (!IsLoaded()) {
        return;
    }
    try {
        auto output = engineChoice_ ? engineChoice_ : platform::AudioEngine::Shared();
        playing_ =
            platform::PcmClip::FromBytes(header_->samples.get(), header_->dataSize, header_->channels,
                                         static_cast<int>(header_->sampleRate), header_->bitsPerSample);
        output_ = std::move(output);
    } catch (const platform::AudioError&) {
        // Close drops the samples too, so after a failure IsLoaded is false and a further Play
        // returns without doing anything.
        Close();
        throw exec_error();
    } catch (const std::bad_alloc&) {
        Close();
        throw exec_error();
    }
    platform::Mixer::Source source;
    source.clip = playing_;
    output_->GetMixer().Play(tag_, std::move(source), platform::Mixer::Start::Restart, 0);
}

void Sound::Copy(const Sound& other) {
    if (!other.IsLoaded()) {
        throw exec_error();
    }
    // A self-copy must leave before Close, which would free the samples about to be copied.
    if (&other == this) {
        return;
    }
    Close();
    Reset();
    const Header& from = *other.header_;
    Header& to = *header_;
    to.riffSize = from.riffSize;
    to.formatChunkSize = from.formatChunkSize;
    to.formatTag = from.formatTag;
    to.channels = from.channels;
    to.sampleRate = from.sampleRate;
    to.bitsPerSample = from.bitsPerSample;
    to.extraFormatSize = from.extraFormatSize;
    to.dataSize = from.dataSize;
    try {
        Allocate();
    } catch (...) {
        Close();
        throw;
    }
    std::memcpy(to.samples.get(), from.samples.get(), from.dataSize);
}
