// FluidSynth with a SoundFont, rendering standard MIDI files into the mixer as one more source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class MidiSong;

// The synthesiser opens no device of its own: the mixer pulls its samples. One song plays at a time.
// Construction and destruction run on an owner thread while nothing renders; every other operation
// runs on the mixer's render thread only (the mixer hands songs over through its command queue).
class MidiSynth final {
public:
    // Debian's General MIDI SoundFont (package timgm6mb-soundfont).
    static constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    // A synthesiser at the mixer's rate with the SoundFont at `soundFontPath` (a system path).
    // Throws AudioError: kFileNotFound when there is no such file, kNotSoundFont when FluidSynth
    // refuses the SoundFont, kFail or kOutOfMemory when it cannot make the synthesiser. Nothing is
    // kept when it throws.
    explicit MidiSynth(const std::string& soundFontPath);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Starts `song` from its beginning, ending the song that played before. It plays 1 + `repeats`
    // times, endlessly for 0xFFFFFFFF; a song that takes no time plays once. `resetToGeneralMidi` resets
    // every channel to its General MIDI state first. `owner` names the mixer voice that plays it.
    void Start(const MidiSong& song, std::uint32_t repeats, bool resetToGeneralMidi, std::uint64_t owner);

    // Ends the song and silences every note at once; the owner becomes 0.
    void Stop();

    // Writes `frames` frames into `left` and `right` (replacing what they held). Returns true while a
    // song plays or its last notes still sound.
    bool Render(float* left, float* right, int frames);

    // The voice that started the current song, 0 when none.
    std::uint64_t Owner() const { return owner_; }

private:
    struct Fluid; // the FluidSynth objects
    std::unique_ptr<Fluid> fluid_;
    std::uint64_t owner_ = 0;
};

} // namespace platform
