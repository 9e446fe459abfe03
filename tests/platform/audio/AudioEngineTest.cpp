// The engine on real outputs: SDL's dummy driver and the no-device fallback pull from the mixer.
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioOutputNull.h"
#include "platform/audio/AudioOutputSDL.h"
#include "platform/audio/MidiSynth.h"

#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace audio_fixtures;
using platform::AudioEngine;
using platform::Mixer;

// Waits up to two seconds for the engine's mixer to report `voices` voices.
bool WaitForVoices(AudioEngine& engine, int voices) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (engine.GetMixer().ActiveVoices() != voices) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // The count is sampled about every 2 ms, so a voice shorter than that could come and go
        // unseen; sounds used with this helper must last longer.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Takes a voice through both ways of ending: stopped while it repeats, and run out by itself. The
// engine needs an output that pulls on its own, because nothing here calls Render.
void PlayAndStopThrough(AudioEngine& engine) {
    Mixer::Source source;
    // 441 frames at 44100 Hz last only 10 ms; the endless repeat keeps the voice alive until Stop.
    source.clip = Flat(1000, 441);
    engine.GetMixer().Play(1, source, Mixer::Start::Overlay, Mixer::kEndless);
    EXPECT_TRUE(WaitForVoices(engine, 1));
    engine.GetMixer().Stop(1);
    EXPECT_TRUE(WaitForVoices(engine, 0));
    // A sound of 300 ms ends by itself as playback runs on.
    source.clip = Flat(1000, 13230);
    // 13230 / 44100 is 0.3 s: long enough for the 2 ms polling to see the voice, and well inside
    // the two-second limit for its end.
    engine.GetMixer().Play(2, source, Mixer::Start::Overlay, 0);
    EXPECT_TRUE(WaitForVoices(engine, 1));
    EXPECT_TRUE(WaitForVoices(engine, 0));
}

TEST(AudioEngine, DefaultOutputUnderTheTestsIsSdlDummy) {
    // The test run sets SDL_AUDIODRIVER=dummy, so the first choice opens and nothing falls back.
    auto output = AudioEngine::OpenDefaultOutput();
    EXPECT_EQ(output->Name(), u"SDL dummy");
    EXPECT_EQ(output->BlockFrames(), platform::AudioOutputSDL::kBlockFrames);
}

TEST(AudioEngine, EveryOutputPullsAtThePaceOfPlayback) {
    struct Case {
        const char* name;
        // A plain function pointer, so each output is opened only when its case runs, not while
        // the table is built.
        std::unique_ptr<platform::AudioOutput> (*make)();
    } cases[] = {
        {"SDL dummy",
         [] { return std::unique_ptr<platform::AudioOutput>(new platform::AudioOutputSDL("dummy")); }},
        {"none", [] { return std::unique_ptr<platform::AudioOutput>(new platform::AudioOutputNull); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine lives for one pass of the loop, so one output is gone before the next is
        // made.
        AudioEngine engine(c.make());
        PlayAndStopThrough(engine);
    }
}

TEST(AudioEngine, UnknownSdlDriverIsRefused) {
    try {
        platform::AudioOutputSDL output("no-such-driver");
        // Reached only if the constructor returns, which would mean the unknown name was accepted.
        ADD_FAILURE() << "opened";
    } catch (const platform::AudioError& e) {
        EXPECT_EQ(e.Code(), platform::audio_result::kNoDriver);
    }
    // SDL audio is usable afterwards.
    platform::AudioOutputSDL output("dummy");
    EXPECT_EQ(output.Name(), u"SDL dummy");
}

TEST(AudioEngine, SharedEngineIsOneWhileHeld) {
    auto first = AudioEngine::Shared();
    auto second = AudioEngine::Shared();
    // Both pointers are still held, so equal addresses mean one engine and not a reused address.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->OutputName(), u"SDL dummy");
    PlayAndStopThrough(*first);
}

TEST(AudioEngine, SynthesiserIsMadeOnceAndAMissingSoundFontIsRetried) {
    // A null output gives an engine named "offline", so this test opens no audio device.
    AudioEngine engine(nullptr);
    EXPECT_EQ(engine.OutputName(), u"offline");
    auto synth = engine.GetMidiSynth();
    EXPECT_EQ(engine.GetMidiSynth().get(), synth.get());

    AudioEngine missing(nullptr, "/nonexistent/none.sf2");
    // The second attempt must throw as well: a failed load is not kept as if a synthesiser had
    // been made.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(missing.GetMidiSynth(), platform::AudioError);
    }
}

} // namespace
