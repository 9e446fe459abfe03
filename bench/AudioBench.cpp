// Audio engine costs: the mixer's time per second of audio, and the delay from a play call to the
// first non-zero sample leaving the mixer.
#include "common/framework/DirectAudio.h"
#include "platform/Utf8.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioOutputSDL.h"
#include "platform/audio/MidiSong.h"
#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/PcmClip.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::Mixer;

constexpr std::size_t kBlock = 512; // frames a device callback asks for

// A tone of `seconds` at `rate`, 16-bit, `channels` channels.
std::shared_ptr<const platform::PcmClip> Tone(double hertz, int rate, int channels, double seconds) {
    const auto frames = static_cast<std::size_t>(rate * seconds);
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v =
            static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * hertz * static_cast<double>(i) / rate));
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
    return std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14) + "MTrk" +
           static_cast<char>(size >> 24) + static_cast<char>((size >> 16) & 0xFF) +
           static_cast<char>((size >> 8) & 0xFF) + static_cast<char>(size & 0xFF) + track;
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

// The audio part with no window, as a program's application would hold it.
class BenchAudio final : public DirectAudio {
public:
    explicit BenchAudio(std::shared_ptr<platform::AudioEngine> engine) : DirectAudio(std::move(engine)) {}
    platform::Window* GetHWnd() override { return nullptr; }
    platform::InstanceHandle GetInstance() override { return nullptr; }
};

// A key sound as the game has them: 50 ms of a 16-bit mono tone at 22.05 kHz, written to a file
// in a folder of its own, which goes with everything in it when the sound does.
class KeySoundFile {
public:
    KeySoundFile() {
        const auto path = folder_.Path() / "key.wav";
        const int rate = 22050;
        std::string samples;
        for (int i = 0; i < rate / 20; ++i) {
            const auto v = static_cast<std::int16_t>(4000 * std::cos(2 * M_PI * 880.0 * i / rate));
            samples.push_back(static_cast<char>(v & 0xFF));
            samples.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
        auto le32 = [](std::uint32_t v) {
            return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                               static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
        };
        const std::string fmt = std::string("\x01\x00\x01\x00", 4) + le32(rate) + le32(rate * 2) +
                                std::string("\x02\x00\x10\x00", 4);
        const std::string body =
            "WAVEfmt " + le32(16) + fmt + "data" + le32(static_cast<std::uint32_t>(samples.size())) + samples;
        std::ofstream(path, std::ios::binary)
            << "RIFF" << le32(static_cast<std::uint32_t>(body.size())) << body;
        path_ = FromUtf8(path.string());
    }
    const std::u16string& Path() const { return path_; }

private:
    TempDir folder_;
    std::u16string path_;
};

bool AnySound(const std::int16_t* out, std::size_t samples) {
    for (std::size_t i = 0; i < samples; ++i) {
        if (out[i] != 0) {
            return true;
        }
    }
    return false;
}

// Offline: PlaySegment, then device-sized blocks rendered at once until one holds a non-zero
// sample. The time is the work between the call and that block, with no device to wait for.
void BM_PlaySegmentToFirstSampleOffline(benchmark::State& state) {
    auto engine = std::make_shared<platform::AudioEngine>(nullptr);
    BenchAudio audio(engine);
    audio.Init(DirectAudioConfig{});
    const KeySoundFile file;
    DirectAudio::Segment* key = audio.LoadSegment(file.Path());
    std::vector<std::int16_t> block(kBlock * Mixer::kChannels);
    int blocks = 0;
    for (auto _ : state) {
        audio.StopSegment(key);
        audio.PlaySegment(key, false);
        blocks = 0;
        do {
            engine->GetMixer().Render(block.data(), kBlock);
            ++blocks;
        } while (!AnySound(block.data(), block.size()));
    }
    state.counters["blocks"] = blocks;
    audio.Release();
}
BENCHMARK(BM_PlaySegmentToFirstSampleOffline)->Unit(benchmark::kMicrosecond);

// An SDL output that also watches what leaves the mixer: the time of the first block that carries
// sound after Arm.
class WatchedOutput final : public platform::AudioOutput {
public:
    WatchedOutput() : inner_("dummy") {}
    void Start(Pull pull) override {
        inner_.Start([this, pull = std::move(pull)](std::int16_t* out, std::size_t frames) {
            pull(out, frames);
            if (armed_.load() && AnySound(out, frames * Mixer::kChannels)) {
                std::lock_guard<std::mutex> lock(mutex_);
                heard_ = std::chrono::steady_clock::now();
                armed_ = false;
                changed_.notify_all();
            } else if (!AnySound(out, frames * Mixer::kChannels)) {
                silent_ = true;
            }
        });
    }
    void Close() override { inner_.Close(); }
    std::u16string Name() const override { return inner_.Name(); }
    std::size_t BlockFrames() const override { return inner_.BlockFrames(); }

    void Arm() {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = true;
    }
    // When the first sound left the mixer after Arm; waits up to a second.
    std::chrono::steady_clock::time_point Heard() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(1), [this] { return !armed_.load(); });
        return heard_;
    }
    // Waits until a whole silent block has left the mixer.
    void WaitForSilence() {
        silent_ = false;
        while (!silent_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    platform::AudioOutputSDL inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> armed_{false};
    std::atomic<bool> silent_{false};
    std::chrono::steady_clock::time_point heard_;
};

// Through a running device (SDL's dummy driver, which paces its callback like a sound card with a
// 512-frame buffer): the wall time from PlaySegment to the callback whose block first carries sound.
void BM_PlaySegmentToFirstSampleDevice(benchmark::State& state) {
    auto output = std::make_unique<WatchedOutput>();
    WatchedOutput* watched = output.get();
    auto engine = std::make_shared<platform::AudioEngine>(std::move(output));
    BenchAudio audio(engine);
    audio.Init(DirectAudioConfig{});
    const KeySoundFile file;
    DirectAudio::Segment* key = audio.LoadSegment(file.Path());
    double worst = 0;
    for (auto _ : state) {
        audio.StopSegment(key);
        watched->WaitForSilence();
        // Start at a random point of the device's period, as a key press does.
        std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 11000));
        watched->Arm();
        const auto start = std::chrono::steady_clock::now();
        audio.PlaySegment(key, false);
        const auto heard = watched->Heard();
        const double seconds = std::chrono::duration<double>(heard - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
    state.SetLabel(ToUtf8(engine->OutputName()));
    audio.Release();
}
BENCHMARK(BM_PlaySegmentToFirstSampleDevice)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
