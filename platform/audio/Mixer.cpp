// Our mixer: voices of PCM clips and MIDI songs summed into 44.1 kHz stereo, fed by a command queue.
#include "platform/audio/Mixer.h"

#include "platform/audio/MidiSong.h"
#include "platform/audio/MidiSynth.h"
#include "platform/audio/PcmClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Frames mixed in one pass; Render splits longer requests.
constexpr std::size_t kBlock = 1024;

} // namespace

// The scratch buffers hold one full pass, so Render never has to grow them. AddVoice keeps the
// count within kMaxVoices, so adding a voice does not reallocate the reserved list either.
Mixer::Mixer() : mix_(kBlock * kChannels), left_(kBlock), right_(kBlock) {
    voices_.reserve(kMaxVoices);
}

// A synthesiser is shared and may outlive the mixer, so its song is stopped here. Nothing may be
// rendering by then.
Mixer::~Mixer() {
    for (Voice& voice : voices_) {
        End(voice);
    }
}

// Tags start at 1. Relaxed order is enough because only uniqueness matters.
std::uint64_t Mixer::NewTag() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Mixer::Queue(Command command) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(command));
}

void Mixer::Play(std::uint64_t tag, Source source, Start how, std::uint32_t repeats,
                 std::uint32_t frequency) {
    // A song needs its synthesiser with it. A source with nothing to play is dropped here, so it
    // does not disturb voices already playing under the tag.
    if (!source.clip && !(source.song && source.synth)) {
        return;
    }
    Command command{Kind::Play, tag, std::move(source), how, repeats, frequency};
    Queue(std::move(command));
}

void Mixer::Stop(std::uint64_t tag) {
    Queue(Command{Kind::Stop, tag, {}, Start::Overlay, 0, 0});
}

void Mixer::StopAll() {
    Queue(Command{Kind::StopAll, 0, {}, Start::Overlay, 0, 0});
}

// A null clip is accepted: it ends the tag's clip voices once the command is applied.
void Mixer::SetClip(std::uint64_t tag, std::shared_ptr<const PcmClip> clip) {
    Source source;
    source.clip = std::move(clip);
    Queue(Command{Kind::SetClip, tag, std::move(source), Start::Overlay, 0, 0});
}

void Mixer::SetFrequency(std::uint64_t tag, std::uint32_t frequency) {
    Queue(Command{Kind::SetFrequency, tag, {}, Start::Overlay, 0, frequency});
}

// Returns how far a clip advances per output frame, in 32.32 fixed point. Frequency 0 means the
// clip's own rate: 22050 Hz gives 0.5, stored as 1 << 31.
std::uint64_t Mixer::StepFor(std::uint32_t frequency, const Source& source) {
    if (frequency == 0) {
        frequency = source.clip ? static_cast<std::uint32_t>(source.clip->Rate()) : kRate;
    }
    return (static_cast<std::uint64_t>(frequency) << 32) / kRate;
}

// Only marks the voice; AddVoice and Render erase marked voices later, so callers may use this
// while looping over voices_. The owner check matters because a newer voice may have taken over
// the synthesiser, and stopping it then would cut off the wrong song.
void Mixer::End(Voice& voice) {
    if (voice.ended) {
        return;
    }
    voice.ended = true;
    if (voice.source.synth && voice.source.synth->Owner() == voice.id) {
        voice.source.synth->Stop();
    }
}

// Settles conflicts with the voices already playing, makes room, then adds the new voice at the
// back. Runs on the rendering thread through Apply, so voices_ needs no lock.
void Mixer::AddVoice(Command& command) {
    for (Voice& voice : voices_) {
        if (voice.ended) {
            continue;
        }
        const bool sameTag = voice.tag == command.tag;
        if ((command.how == Start::Restart && sameTag) || (command.how == Start::Primary && voice.primary)) {
            End(voice);
        } else if (command.how == Start::Continue && sameTag) {
            // The playing voice keeps its source, position and step; the rest of the command is
            // dropped.
            voice.repeats = command.repeats;
            return;
        } else if (command.source.synth && voice.source.synth == command.source.synth) {
            End(voice); // one song at a time on a synthesiser
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.ended; }),
                  voices_.end());
    // New voices go to the back, so the first match is the oldest. The primary voice is given up
    // only when no other is left.
    if (voices_.size() >= kMaxVoices) {
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.primary; });
        if (oldest == voices_.end()) {
            oldest = voices_.begin();
        }
        // Ending before erasing also silences a song on its synthesiser.
        End(*oldest);
        voices_.erase(oldest);
    }
    Voice voice;
    voice.id = nextVoiceId_++;
    voice.tag = command.tag;
    voice.primary = command.how == Start::Primary;
    voice.source = std::move(command.source);
    voice.step = StepFor(command.frequency, voice.source);
    voice.repeats = command.repeats;
    // The synthesiser counts a song's repeats itself. The id passed as owner is what MixSong and
    // End compare later; if the song cannot start, the owner stays 0 and the voice ends at its
    // first render.
    if (voice.source.song) {
        voice.source.synth->Start(*voice.source.song, voice.repeats, voice.source.resetToGeneralMidi,
                                  voice.id);
    }
    voices_.push_back(std::move(voice));
}

void Mixer::Apply(Command& command) {
    switch (command.kind) {
    case Kind::Play:
        AddVoice(command);
        break;
    case Kind::Stop:
        for (Voice& voice : voices_) {
            if (voice.tag == command.tag) {
                End(voice);
            }
        }
        break;
    case Kind::StopAll:
        for (Voice& voice : voices_) {
            End(voice);
        }
        break;
    case Kind::SetClip:
        for (Voice& voice : voices_) {
            if (voice.tag == command.tag && voice.source.clip) {
                voice.source.clip = command.source.clip;
                if (!voice.source.clip) {
                    End(voice);
                } else {
                    // The new clip goes on from the old position, which may lie beyond its end.
                    // From frame 900 into a clip of 500 frames, the position becomes 500, and
                    // MixClip then repeats or finishes.
                    const std::uint64_t end = static_cast<std::uint64_t>(voice.source.clip->Frames()) << 32;
                    voice.position = std::min(voice.position, end);
                }
            }
        }
        break;
    case Kind::SetFrequency:
        for (Voice& voice : voices_) {
            if (voice.tag == command.tag && voice.source.clip) {
                voice.step = StepFor(command.frequency, voice.source);
            }
        }
        break;
    }
}

// Adds the clip to the mix with linear interpolation and returns false once it has played out.
bool Mixer::MixClip(Voice& voice, float* mix, std::size_t frames) {
    const PcmClip& clip = *voice.source.clip;
    const std::uint64_t length = clip.Frames();
    // An empty clip would make `end` zero, and the wrapping loop below would never finish for an
    // endless voice.
    if (length == 0) {
        return false;
    }
    const float* samples = clip.Samples();
    const bool stereo = clip.Channels() == 2;
    const std::uint64_t end = length << 32;
    for (std::size_t i = 0; i < frames; ++i) {
        // A step can be longer than the whole clip, hence a loop: at position 5 in a clip of 2
        // frames, two repeats are used up and position 1 remains. Subtracting instead of resetting
        // to 0 keeps the fraction, so repeats join without a jump in timing.
        while (voice.position >= end) {
            if (voice.repeats == 0) {
                return false;
            }
            if (voice.repeats != kEndless) {
                --voice.repeats;
            }
            voice.position -= end;
        }
        const std::uint64_t index = voice.position >> 32;
        const float fraction = static_cast<float>(voice.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        // The sample after the last is the first again while the clip repeats, the last one otherwise.
        const std::uint64_t next = index + 1 < length ? index + 1 : (voice.repeats != 0 ? 0 : index);
        if (stereo) {
            const float* a = samples + index * 2;
            const float* b = samples + next * 2;
            // Between samples 0.2 and 0.6 at fraction 0.25 this adds 0.3.
            mix[i * 2] += a[0] + (b[0] - a[0]) * fraction;
            mix[i * 2 + 1] += a[1] + (b[1] - a[1]) * fraction;
        } else {
            const float a = samples[index];
            const float value = a + (samples[next] - a) * fraction;
            mix[i * 2] += value;
            mix[i * 2 + 1] += value;
        }
        voice.position += voice.step;
    }
    // A clip that ends exactly with the block is reported now, not one block later. With repeats
    // left, the next call wraps the position.
    return voice.position < end || voice.repeats != 0;
}

bool Mixer::MixSong(Voice& voice, float* mix, std::size_t frames) {
    MidiSynth& synth = *voice.source.synth;
    // Another voice has taken the synthesiser, or the song never started; rendering here would
    // play and advance a song that is not this voice's.
    if (synth.Owner() != voice.id) {
        return false;
    }
    // The synthesiser overwrites both buffers, so they are filled apart and then added to the mix.
    const bool sounding = synth.Render(left_.data(), right_.data(), static_cast<int>(frames));
    for (std::size_t i = 0; i < frames; ++i) {
        mix[i * 2] += left_[i];
        mix[i * 2 + 1] += right_[i];
    }
    return sounding;
}

void Mixer::Render(std::int16_t* out, std::size_t frames) {
    {
        // The lock covers only the swap, so threads queueing commands never wait for mixing.
        // Commands that arrive later wait for the next Render.
        std::lock_guard<std::mutex> lock(queueMutex_);
        working_.swap(queue_);
    }
    for (Command& command : working_) {
        Apply(command);
    }
    // Leaves an empty list for the next swap and lets go of the sources the commands still hold.
    working_.clear();

    if (voices_.empty()) {
        std::fill(out, out + frames * kChannels, std::int16_t{0});
        activeVoices_.store(0, std::memory_order_relaxed);
        return;
    }
    // A request for 2500 frames is mixed as 1024, 1024 and 452.
    while (frames > 0) {
        const std::size_t n = std::min(frames, kBlock);
        float* mix = mix_.data();
        std::fill(mix, mix + n * kChannels, 0.0f);
        for (Voice& voice : voices_) {
            if (voice.ended) {
                continue;
            }
            const bool sounding = voice.source.clip ? MixClip(voice, mix, n) : MixSong(voice, mix, n);
            if (!sounding) {
                End(voice);
            }
        }
        // Voices are summed in float and limited only here, so loud ones may pass full scale on
        // the way. A sum of 1.25 scales to 40960 and is written as 32767 instead of wrapping to a
        // negative sample.
        for (std::size_t i = 0; i < n * kChannels; ++i) {
            const float scaled = std::nearbyint(mix[i] * 32768.0f);
            out[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
        }
        out += n * kChannels;
        frames -= n;
    }
    // Erasing waits until all passes are done, because the loops above hold references into
    // voices_.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.ended; }),
                  voices_.end());
    activeVoices_.store(static_cast<int>(voices_.size()), std::memory_order_relaxed);
}

} // namespace platform
