// The process's audio: one output device pulling from our mixer, and the MIDI synthesiser.
#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform {

// Owns the mixer and the output that pulls from it. Every operation may be called from any thread.
class AudioEngine final {
public:
    // The output to play through, chosen in this one place: the SDL device of SDL's own driver
    // choice (or of SDL_AUDIODRIVER), else SDL's dummy driver, else no device at all (AudioOutputNull).
    // Each fallback is logged with the reason. Never throws: without a sound card the program plays
    // silently and goes on.
    static std::unique_ptr<AudioOutput> OpenDefaultOutput();

    // The process-wide engine on the default output, opened by the first caller and closed when the
    // last holder lets it go. Never throws.
    static std::shared_ptr<AudioEngine> Shared();

    // Starts `output` pulling from the mixer. With a null `output` nothing pulls: the owner renders
    // through GetMixer().Render itself (tests, offline rendering). `soundFontPath` is the SoundFont
    // the MIDI synthesiser loads (a system path).
    explicit AudioEngine(std::unique_ptr<AudioOutput> output,
                         std::string soundFontPath = MidiSynth::kDefaultSoundFont);
    // Closes the output first, so nothing renders while the mixer and the synthesiser go.
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    Mixer& GetMixer() { return mixer_; }

    // The synthesiser that renders MIDI songs, made (SoundFont loaded) on the first call and kept.
    // Throws AudioError when it cannot be made; nothing is kept then and the next call tries again.
    std::shared_ptr<MidiSynth> GetMidiSynth();

    // The output's name for the log, "offline" without one.
    std::u16string OutputName() const;

private:
    std::string soundFontPath_;
    std::mutex synthMutex_;
    std::shared_ptr<MidiSynth> synth_; // guarded by synthMutex_
    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
};

} // namespace platform
