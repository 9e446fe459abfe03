// Audio engine costs: the mixer's time per second of audio, and the delay from a play call to the
// first non-zero sample leaving the mixer.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/MidiSong.h"
#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/PcmClip.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using platform::Mixer;

constexpr std::size_t kBlock = 512; // frames a device callback asks for

// A tone of `seconds` at `rate`, 16-bit, `channels` channels.
std::shared_ptr<const platform::PcmClip> Tone(double hertz, int rate, int channels, double seconds) {
    const auto frames = static_cast<std::size_t>(rate * seconds);
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * hertz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) {
            bytes.push_back(static_cast<unsigned char>(v & 0xFF));
            bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        }
    }
    return platform::PcmClip::FromBytes(bytes.data(), bytes.size(), channels, rate, 16);
}

// A short song: a C major scale of eighth notes on a piano, with a bass line on another channel.
std::string Scale() {
    std::string track;
    const int notes[] = {60, 62, 64, 65, 67, 69, 71, 72};
    track += std::string("\x00\xC0\x00\x00\xC1\x20", 6);
    for (int n : notes) {
        track += std::string("\x00\x90", 2) + static_cast<char>(n) + '\x60';
        track += std::string("\x00\x91", 2) + static_cast<char>(n - 24) + '\x50';
        track += std::string("\x81\x70\x80", 3) + static_cast<char>(n) + '\x40'; // 240 ticks
        track += std::string("\x00\x81", 2) + static_cast<char>(n - 24) + '\x40';
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    const auto size = static_cast<std::uint32_t>(track.size());
    return std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) + "MTrk" + static_cast<char>(size >> 24) +
           static_cast<char>((size >> 16) & 0xFF) + static_cast<char>((size >> 8) & 0xFF) +
           static_cast<char>(size & 0xFF) + track;
}

// One second of audio rendered in device-sized blocks with range(0) sounds looping (half of them
// mono at 22.05 kHz, half stereo at 44.1 kHz), and with range(1) = 1 a MIDI song looping as well.
void BM_MixerSecondOfAudio(benchmark::State& state) {
    Mixer mixer;
    const auto sounds = state.range(0);
    for (std::int64_t i = 0; i < sounds; ++i) {
        Mixer::Source source;
        source.clip = i % 2 == 0 ? Tone(220.0 * static_cast<double>(i + 1), 22050, 1, 0.7)
                                 : Tone(110.0 * static_cast<double>(i + 1), 44100, 2, 0.45);
        mixer.Play(static_cast<std::uint64_t>(i + 1), source, Mixer::Start::Overlay, Mixer::kEndless);
    }
    std::shared_ptr<platform::MidiSynth> synth;
    if (state.range(1) != 0) {
        synth = std::make_shared<platform::MidiSynth>(platform::MidiSynth::kDefaultSoundFont);
        Mixer::Source source;
        const std::string song = Scale();
        source.song = platform::MidiSong::FromBytes(std::vector<unsigned char>(song.begin(), song.end()));
        source.synth = synth;
        mixer.Play(1000, source, Mixer::Start::Primary, Mixer::kEndless);
    }
    std::vector<std::int16_t> block(kBlock * Mixer::kChannels);
    for (auto _ : state) {
        for (std::size_t done = 0; done < static_cast<std::size_t>(Mixer::kRate); done += kBlock) {
            mixer.Render(block.data(), kBlock);
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["voices"] = mixer.ActiveVoices();
    state.SetLabel("per second of audio");
}
BENCHMARK(BM_MixerSecondOfAudio)->Args({0, 0})->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMicrosecond);

} // namespace
