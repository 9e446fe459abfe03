// The audio part of an application: music segments and sound buffers on the platform audio engine.
#pragma once

#include "common/framework/DirectX.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Sound;

namespace platform {
class AudioEngine;
class MidiSong;
class MidiSynth;
class PcmClip;
} // namespace platform

// The audio of one window. Its music side loads sound files (WAVE, or standard MIDI rendered by the
// MIDI synthesiser) as segments and plays them once over whatever plays, or in an endless loop as the
// one primary segment; its sound side makes static PCM buffers that the owner fills, plays and stops.
// Everything sounds through the process's audio engine (or the engine given to the constructor).
//
// Every operation calls the others through the table, so a derived class's overrides run.
//
// Threads: Init, Release, the hooks and LoadSegment run on the user-interface thread; PlaySegment,
// StopSegment, CreateSoundBuffer, FillSoundBuffer, PlaySoundBuffer and StopSoundBuffer may be called
// from any number of threads at once. Release (and FreeSegments, FreeSoundBuffers) must not run while
// another thread still plays or stops: it frees the segments and buffers those calls name.
class DirectAudio : public DirectX {
public:
    class Segment;
    class SoundBuffer;

    // The format record of a sound buffer, every field not named zero.
    struct WaveFormat {
        std::uint16_t formatTag = 1; // PCM
        std::uint16_t channels = 0;
        std::uint32_t samplesPerSecond = 0;
        std::uint32_t averageBytesPerSecond = 0; // samplesPerSecond * blockAlign
        std::uint16_t blockAlign = 0;            // channels * bitsPerSample / 8, as a 16-bit value
        std::uint16_t bitsPerSample = 0;
        std::uint16_t extraSize = 0;
    };
    // The description a sound buffer is made from.
    struct BufferDescription {
        std::uint32_t size = 36;
        std::uint32_t flags = 2; // static buffer
        std::uint32_t bufferBytes = 0;
        WaveFormat format;
    };

    // Plays through the process's shared engine, taken when the devices are created.
    DirectAudio();
    // Plays through `engine` (an offline engine renders only when its owner asks).
    explicit DirectAudio(std::shared_ptr<platform::AudioEngine> engine);
    // Frees whatever Release left: the segments and buffers stop sounding.
    ~DirectAudio() override;

    // Logs "DirectAudio: DirectAudio 初期化開始", calls Create, logs "DirectAudio: DirectAudio
    // 初期化終了". The DirectAudioConfig has no fields. Throws what Create throws.
    void Init(const DirectXConfig& config) override;

    // Logs "DirectAudio: DirectAudio 解放開始", calls Destroy, logs "DirectAudio: DirectAudio 解放終了".
    // Never throws; also fine on a part never initialised.
    void Release() override;

    // Loads a WAVE or standard MIDI file (told apart by their contents) as a segment and keeps it until
    // FreeSegments; returns it (owned by this part). A relative path resolves against the current
    // directory of CreateDirectMusic; "\" and "/" both separate. Throws file_error (common message
    // 120, "[LoadObjectFromFile(" + error name + ")]") when the file cannot be read or is no sound we
    // play, and file_error (common message 121, "[Download(...)]") when a MIDI file cannot be rendered
    // because the synthesiser or its SoundFont is missing. Nothing is kept when it throws.
    virtual Segment* LoadSegment(const std::u16string& path);
    // With loop: the segment repeats endlessly from now on, also when later played without loop, and
    // plays as the primary segment, ending the primary segment that played. Without loop: it plays
    // over whatever plays, 1 + its repeat count times. Null does nothing.
    virtual void PlaySegment(Segment* segment, bool loop);
    // Ends every playing instance of the segment at once. Null does nothing.
    virtual void StopSegment(Segment* segment);

    // Makes a static buffer of `bytes` bytes (4 to 0x0FFFFFFF) of PCM with that layout (1 or 2
    // channels; 8, 16, 24 or 32 bits; 100 to 200000 per second), silent until filled, and keeps it until
    // FreeSoundBuffers; returns it (owned by this part). Throws DirectX::exec_error (common message
    // 119 alone) when the layout is refused or there is no sound device.
    virtual SoundBuffer* CreateSoundBuffer(int bytes, int channels, int samplesPerSecond, int bitsPerSample);
    // Copies the sound's sample bytes to the start of the buffer; a playing buffer plays them from its
    // current position on. Returns 0. Throws DirectX::exec_error (common message 124 alone) when the
    // buffer is null, the sound holds no samples or more than the buffer holds.
    virtual long FillSoundBuffer(SoundBuffer* buffer, const Sound& sound);
    // Plays the buffer from its position (the start unless it plays), to its end or in an endless
    // loop; a playing buffer goes on, looping or not as now asked. Null does nothing; nothing thrown.
    virtual void PlaySoundBuffer(SoundBuffer* buffer, bool loop);
    // Stops the buffer and sets its position back to the start. Null does nothing; nothing thrown.
    virtual void StopSoundBuffer(SoundBuffer* buffer);

    // CreateDirectMusic, LoadSegments, CreateDirectSound, LoadSoundBuffers, in this order; an
    // exception stops the sequence.
    virtual void Create();
    // ReleaseDirectMusic, then ReleaseDirectSound. Never throws.
    virtual void Destroy();

    // Opens the music side on the engine and takes the current directory as the base of relative
    // segment paths. Throws DirectX::init_error (common message 118).
    virtual void CreateDirectMusic();
    // Hook after CreateDirectMusic, empty: the owner loads its segments here.
    virtual void LoadSegments();
    // FreeSegments, then lets the music side go. Never throws.
    virtual void ReleaseDirectMusic();
    // Stops every segment and frees them all. Never throws.
    virtual void FreeSegments();
    // Opens the sound side on the engine. Throws DirectX::init_error (common message 119 alone).
    virtual void CreateDirectSound();
    // Hook after CreateDirectSound and after every complete restore, empty: the owner makes and fills
    // its buffers here.
    virtual void LoadSoundBuffers();
    // FreeSoundBuffers, then lets the sound side go. Never throws.
    virtual void ReleaseDirectSound();
    // Stops every buffer (through StopSoundBuffer) and frees them all. Never throws.
    virtual void FreeSoundBuffers();
    // Restores every buffer and then calls LoadSoundBuffers. Buffers live in the program's own memory
    // here and are never lost, so every restore succeeds. Never throws.
    virtual void RestoreSoundBuffers();

protected:
    // The music side: the engine it plays through (null before CreateDirectMusic and after
    // ReleaseDirectMusic) and the directory relative segment paths start from.
    std::shared_ptr<platform::AudioEngine> performance_;
    std::unique_ptr<std::filesystem::path> loader_;
    // The sound side's engine, null outside CreateDirectSound .. ReleaseDirectSound.
    std::shared_ptr<platform::AudioEngine> directSound_;
    // The loaded segments, in loading order, and the buffers, in creation order; guarded by listMutex_.
    std::vector<std::unique_ptr<Segment>> segments_;
    std::vector<std::unique_ptr<SoundBuffer>> soundBuffers_;
    mutable std::mutex listMutex_;

private:
    std::shared_ptr<platform::AudioEngine> Engine();
    // Logs "DirectAudio: " + call + " に失敗[0x" + code + "]" at `logLevel` as a line of the
    // caller's place and throws file_error with FailureText(message, call, result).
    [[noreturn]] void FailLoad(const std::u16string& call, unsigned int message, platform::Result result,
                               LogLevel logLevel,
                               const platform::SourceLocation& where = platform::SourceLocation::current());

    std::shared_ptr<platform::AudioEngine> engineChoice_; // null: the shared engine
};

// A loaded sound file. Valid until DirectAudio::FreeSegments; the caller does not free it.
class DirectAudio::Segment final {
public:
    // True when the path ended in the extension "mid" (any case): the song starts with every
    // channel reset to its General MIDI state.
    bool IsStandardMidiFile() const { return standardMidi_; }
    // Plays still to come after the first; Mixer::kEndless once played with loop.
    std::uint32_t GetRepeats() const { return repeats_.load(); }

private:
    friend class DirectAudio;

    std::uint64_t tag_ = 0;
    std::shared_ptr<platform::AudioEngine> engine_;
    std::shared_ptr<const platform::PcmClip> clip_;
    std::shared_ptr<const platform::MidiSong> song_;
    std::shared_ptr<platform::MidiSynth> synth_;
    bool standardMidi_ = false;
    std::atomic<std::uint32_t> repeats_{0};
};

// A static PCM buffer. Valid until DirectAudio::FreeSoundBuffers; the caller does not free it.
class DirectAudio::SoundBuffer final {
public:
    const BufferDescription& GetDescription() const { return description_; }
    // Frames per second it plays at: its format's rate.
    std::uint32_t GetFrequency() const { return frequency_; }

private:
    friend class DirectAudio;

    std::uint64_t tag_ = 0;
    BufferDescription description_;
    std::uint32_t frequency_ = 0;
    std::shared_ptr<platform::AudioEngine> engine_;
    std::mutex mutex_;                              // guards bytes_ and clip_
    std::vector<unsigned char> bytes_;              // the buffer's memory
    std::shared_ptr<const platform::PcmClip> clip_; // bytes_ as the mixer plays them
};
