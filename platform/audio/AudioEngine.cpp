// The process's audio: one output device pulling from our mixer, and the MIDI synthesiser.
#include "platform/audio/AudioEngine.h"

#include "platform/LogWriter.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioOutputNull.h"
#include "platform/audio/AudioOutputSDL.h"
#include "platform/audio/MidiSynth.h"

namespace platform {

// Each AudioError leads to the next, less capable output, so the caller gets a non-null output
// even on a machine without sound.
std::unique_ptr<AudioOutput> AudioEngine::OpenDefaultOutput() {
    try {
        return std::make_unique<AudioOutputSDL>(nullptr);
    } catch (const AudioError& e) {
        LOG_LINE(kLogFailure, u"Audio: サウンドデバイスを開けません[" + std::u16string(e.what()) +
                                  u"]。SDL のダミードライバで無音のまま続けます。");
    }
    try {
        return std::make_unique<AudioOutputSDL>("dummy");
    } catch (const AudioError& e) {
        LOG_LINE(kLogFailure, u"Audio: SDL のダミードライバも開けません[" + std::u16string(e.what()) +
                                  u"]。出力なしで無音のまま続けます。");
    }
    return std::make_unique<AudioOutputNull>();
}

std::shared_ptr<AudioEngine> AudioEngine::Shared() {
    static std::mutex mutex;
    // Only callers keep the engine alive. Once the last one lets go, the next call opens a new
    // output.
    static std::weak_ptr<AudioEngine> shared;
    // Held while the output opens, so that two first callers at once cannot create two engines.
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<AudioEngine> engine = shared.lock();
    if (!engine) {
        engine = std::make_shared<AudioEngine>(OpenDefaultOutput());
        LOG_LINE(kLogStep, u"Audio: 出力 " + engine->OutputName());
        shared = engine;
    }
    return engine;
}

AudioEngine::AudioEngine(std::unique_ptr<AudioOutput> output, std::string soundFontPath)
    : soundFontPath_(std::move(soundFontPath)), output_(std::move(output)) {
    if (output_) {
        // The callback keeps a raw pointer to this engine, and starting it in the body means the
        // members it uses are already built. With a null output, nothing here pulls from the
        // mixer.
        output_->Start([this](std::int16_t* out, std::size_t frames) { mixer_.Render(out, frames); });
    }
}

AudioEngine::~AudioEngine() {
    if (output_) {
        // Closed before the members are destroyed, because the callback renders from mixer_.
        output_->Close();
    }
}

std::shared_ptr<MidiSynth> AudioEngine::GetMidiSynth() {
    std::lock_guard<std::mutex> lock(synthMutex_);
    // Created on first request and then kept by the engine as well as its callers. If construction
    // throws, synth_ stays empty and the next call tries again.
    if (!synth_) {
        synth_ = std::make_shared<MidiSynth>(soundFontPath_);
    }
    return synth_;
}

std::u16string AudioEngine::OutputName() const {
    return output_ ? output_->Name() : u"offline";
}

} // namespace platform
