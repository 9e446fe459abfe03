// Our mixer: voices of PCM clips and MIDI songs summed into 44.1 kHz stereo, fed by a command queue.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class MidiSong;
class MidiSynth;
class PcmClip;

// Plain code: the output device's callback pulls samples with Render, and tests call Render
// directly with no device at all.
//
// Threads: the control operations (Play, Stop, StopAll, SetClip, SetFrequency, NewTag) may be called
// from any number of threads at once; they only append a command to a locked queue, which Render
// applies at the start of its next block, in the order the commands were queued. Render runs on one
// thread at a time (the device's callback, or the test).
//
// Voices are grouped by a tag that their owner takes from NewTag (a segment, a sound buffer, a sound);
// commands address every voice of a tag.
class Mixer final {
public:
    static constexpr int kRate = 44100;                   // frames per second of the output
    static constexpr int kChannels = 2;                   // interleaved left, right
    static constexpr std::uint32_t kEndless = 0xFFFFFFFF; // repeat count that never runs out
    static constexpr std::size_t kMaxVoices = 64; // beyond this the oldest voice that is not primary ends

    // How Play treats what already sounds.
    enum class Start {
        Overlay,  // a new voice beside every other, the tag's own included
        Primary,  // a new voice that becomes the one primary voice, ending the voice that was primary
        Restart,  // a new voice from the beginning, ending the tag's voices first
        Continue, // the tag's voice plays on from where it is with the new repeat count; a new voice
                  // from the beginning when the tag has none
    };

    // What a voice plays: a clip, or a song on a synthesiser.
    struct Source {
        std::shared_ptr<const PcmClip> clip;
        std::shared_ptr<const MidiSong> song;
        std::shared_ptr<MidiSynth> synth;
        bool resetToGeneralMidi = true; // songs: reset the synthesiser's channels before playing
    };

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A tag no other owner has (never 0).
    static std::uint64_t NewTag();

    // Plays `source` 1 + `repeats` times (endlessly for kEndless) at `frequency` frames per second
    // (0: the clip's own rate; a song ignores it). A source with neither clip nor song is ignored.
    // A song plays on its synthesiser alone: a voice that played another song on it ends.
    void Play(std::uint64_t tag, Source source, Start how, std::uint32_t repeats,
              std::uint32_t frequency = 0);
    // Ends every voice of `tag` at once.
    void Stop(std::uint64_t tag);
    // Ends every voice.
    void StopAll();
    // The voices of `tag` play `clip` from now on, at the position they had reached (the end when the
    // new clip is shorter).
    void SetClip(std::uint64_t tag, std::shared_ptr<const PcmClip> clip);
    // The voices of `tag` play at `frequency` frames per second from now on.
    void SetFrequency(std::uint64_t tag, std::uint32_t frequency);

    // Render thread: applies the queued commands, then writes `frames` frames of interleaved signed
    // 16-bit stereo into `out` (silence when nothing plays).
    void Render(std::int16_t* out, std::size_t frames);

    // The number of voices sounding after the last Render; any thread.
    int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }

private:
    enum class Kind { Play, Stop, StopAll, SetClip, SetFrequency };
    struct Command {
        Kind kind;
        std::uint64_t tag = 0;
        Source source;
        Start how = Start::Overlay;
        std::uint32_t repeats = 0;
        std::uint32_t frequency = 0;
    };
    struct Voice {
        std::uint64_t id = 0;
        std::uint64_t tag = 0;
        bool primary = false;
        Source source;
        std::uint64_t position = 0; // clip frames, 32.32 fixed point
        std::uint64_t step = 0;     // clip frames per output frame, 32.32 fixed point
        std::uint32_t repeats = 0;  // plays still to come after this one
        bool ended = false;
    };

    void Queue(Command command);
    void Apply(Command& command);
    void AddVoice(Command& command);
    void End(Voice& voice);
    bool MixClip(Voice& voice, float* mix, std::size_t frames);
    bool MixSong(Voice& voice, float* mix, std::size_t frames);
    static std::uint64_t StepFor(std::uint32_t frequency, const Source& source);

    std::mutex queueMutex_;
    std::vector<Command> queue_;   // guarded by queueMutex_
    std::vector<Command> working_; // render thread only, from here down
    std::vector<Voice> voices_;
    std::vector<float> mix_;
    std::vector<float> left_;
    std::vector<float> right_;
    std::uint64_t nextVoiceId_ = 1;
    std::atomic<int> activeVoices_{0};
};

} // namespace platform
