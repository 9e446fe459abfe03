// The mixer rendered offline: overlay, primary replacement, restart, repeats, pitch and the queue.
#include "platform/audio/Mixer.h"

#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace audio_fixtures;
using platform::Mixer;

// Fills in the clip and nothing else, which makes the source a PCM sound without song or
// synthesiser. The clip is const and shared, so one clip can feed several voices at once.
Mixer::Source Of(std::shared_ptr<const platform::PcmClip> clip) {
    Mixer::Source source;
    source.clip = std::move(clip);
    return source;
}

// Sign changes of the left channel: twice the number of periods of a square wave.
int SignChanges(const std::vector<int>& values) {
    int changes = 0;
    // Starts at 1 so that each sample has one before it; lists of no or one sample give 0.
    for (std::size_t i = 1; i < values.size(); ++i) {
        // Zero counts as positive, so silence has no changes, but a step from a negative sample to
        // silence counts as one.
        if ((values[i] >= 0) != (values[i - 1] >= 0)) {
            ++changes;
        }
    }
    return changes;
}

TEST(Mixer, SixteenBitSamplesLeaveUnchangedOnBothChannels) {
    Mixer mixer;
    // The values include both 16-bit extremes, where any gain, rounding or early clipping would
    // show.
    mixer.Play(Mixer::NewTag(), Of(Clip({1000, -2000, 32767, -32768})), Mixer::Start::Overlay, 0);
    // Six frames are asked of a clip of four, so the end of the clip falls inside the block and
    // the last two frames must be silent.
    std::vector<std::int16_t> out(6 * 2);
    mixer.Render(out.data(), 6);
    EXPECT_EQ(
        out, (std::vector<std::int16_t>{1000, 1000, -2000, -2000, 32767, 32767, -32768, -32768, 0, 0, 0, 0}));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, StereoClipKeepsItsChannelsApart) {
    // Four interleaved samples make two stereo frames: 100 left and -100 right, then 200 and -200.
    // The opposite signs reveal swapped or mixed channels.
    const std::string bytes = Pcm16({100, -100, 200, -200});
    Mixer mixer;
    mixer.Play(1,
               Of(platform::PcmClip::FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size(), 2, 44100, 16)),
               Mixer::Start::Overlay, 0);
    std::vector<std::int16_t> out(2 * 2);
    mixer.Render(out.data(), 2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{100, -100, 200, -200}));
}

TEST(Mixer, SecondaryOverlaysThePrimaryAndThePrimaryGoesOn) {
    Mixer mixer;
    const auto music = Mixer::NewTag();
    const auto effect = Mixer::NewTag();
    mixer.Play(music, Of(Flat(1000, 64)), Mixer::Start::Primary, Mixer::kEndless);
    mixer.Play(effect, Of(Flat(500, 10)), Mixer::Start::Overlay, 0);
    // The first 10 frames are 1000 + 500 = 1500, then the effect ends in the middle of the block.
    // The 64-frame music has to loop three times to fill 200 frames, without a gap at the seams.
    const auto left = RenderLeft(mixer, 200);
    EXPECT_TRUE(AllEqual({left.begin(), left.begin() + 10}, 1500));
    EXPECT_TRUE(AllEqual({left.begin() + 10, left.end()}, 1000));
    EXPECT_EQ(mixer.ActiveVoices(), 1);
}

TEST(Mixer, NewPrimaryReplacesThePreviousPrimaryButNoSecondary) {
    Mixer mixer;
    mixer.Play(1, Of(Flat(1000, 64)), Mixer::Start::Primary, Mixer::kEndless);
    mixer.Play(2, Of(Flat(100, 1000)), Mixer::Start::Overlay, 0);
    // Both voices are really playing before the new primary arrives, so the replacement acts on a
    // sounding voice.
    RenderLeft(mixer, 32);
    mixer.Play(3, Of(Flat(2000, 64)), Mixer::Start::Primary, Mixer::kEndless);
    const auto left = RenderLeft(mixer, 100);
    // 2000 from the new primary plus 100 from the overlay. Had the old primary survived, the sum
    // would be 3100. The overlay has used 132 of its 1000 frames by the end, so two voices remain.
    EXPECT_TRUE(AllEqual(left, 2100));
    EXPECT_EQ(mixer.ActiveVoices(), 2);
}

TEST(Mixer, RestartAndStopThenPlayBeginAgain) {
    // Each frame's value gives its position away: resuming at frame 50 would start with 500, while
    // a new beginning starts with 0.
    std::vector<std::int16_t> ramp(100);
    for (int i = 0; i < 100; ++i) {
        ramp[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 10);
    }
    const auto clip = Clip(ramp);
    struct Case {
        const char* name;
        bool stopFirst;
        Mixer::Start how;
    } cases[] = {{"restart", false, Mixer::Start::Restart},
                 {"stop then overlay", true, Mixer::Start::Overlay}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        mixer.Play(7, Of(clip), c.how, 0);
        RenderLeft(mixer, 50);
        // Overlay alone would leave the first voice running from frame 50 and add the new one on
        // top. Stopping the tag first is what makes the two cases equal.
        if (c.stopFirst) {
            mixer.Stop(7);
        }
        mixer.Play(7, Of(clip), c.how, 0);
        const auto left = RenderLeft(mixer, 100);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(left[static_cast<std::size_t>(i)], i * 10) << i;
        }
        // Exactly the 100 frames of the clip were rendered, so the voice must end with the block
        // that plays its last frame, not one block later.
        EXPECT_EQ(mixer.ActiveVoices(), 0);
    }
}

TEST(Mixer, OverlayOfTheSameTagSoundsTwiceAndStopEndsBoth) {
    Mixer mixer;
    mixer.Play(7, Of(Flat(300, 100)), Mixer::Start::Overlay, 0);
    mixer.Play(7, Of(Flat(300, 100)), Mixer::Start::Overlay, 0);
    // Two voices under one tag add up, 300 + 300 = 600, where a restart would give 300.
    EXPECT_TRUE(AllEqual(RenderLeft(mixer, 10), 600));
    mixer.Stop(7);
    EXPECT_TRUE(AllEqual(RenderLeft(mixer, 10), 0));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, RepeatsPlayTheClipThatManyTimesMore) {
    // The count is of repeats after the first pass, so 4 repeats of a 10-frame clip sound for (4 +
    // 1) * 10 = 50 frames.
    struct Case {
        std::uint32_t repeats;
        std::size_t soundingFrames;
    } cases[] = {{0, 10}, {1, 20}, {4, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeats);
        Mixer mixer;
        mixer.Play(1, Of(Flat(700, 10)), Mixer::Start::Overlay, c.repeats);
        // 80 frames reach past the longest case, so each case also shows silence after its last
        // pass.
        const auto left = RenderLeft(mixer, 80);
        EXPECT_TRUE(AllEqual({left.begin(), left.begin() + static_cast<long>(c.soundingFrames)}, 700));
        EXPECT_TRUE(AllEqual({left.begin() + static_cast<long>(c.soundingFrames), left.end()}, 0));
        EXPECT_EQ(mixer.ActiveVoices(), 0);
    }
    Mixer endless;
    endless.Play(1, Of(Flat(700, 10)), Mixer::Start::Overlay, Mixer::kEndless);
    // 5000 frames are 500 passes. A single missing or silent frame at a loop seam would break the
    // comparison.
    EXPECT_TRUE(AllEqual(RenderLeft(endless, 5000), 700));
    EXPECT_EQ(endless.ActiveVoices(), 1);
}

TEST(Mixer, ContinuePlaysOnFromWhereItIsWithTheNewRepeatCount) {
    // The ramp runs from 1 to 40 and avoids 0, so that silence cannot be mistaken for a frame of
    // the clip.
    std::vector<std::int16_t> ramp(40);
    for (int i = 0; i < 40; ++i) {
        ramp[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
    }
    Mixer mixer;
    // With nothing playing under the tag, Continue starts the clip from its beginning.
    mixer.Play(5, Of(Clip(ramp)), Mixer::Start::Continue, Mixer::kEndless);
    RenderLeft(mixer, 30);
    // The running voice is kept at frame 30 while its repeat count changes from endless to 0. The
    // next value is therefore 31, ten frames remain, and the voice does not loop again. A second
    // voice would show as sums in the values below.
    mixer.Play(5, Of(Clip(ramp)), Mixer::Start::Continue, 0);
    const auto left = RenderLeft(mixer, 20);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(left[static_cast<std::size_t>(i)], 31 + i);
    }
    EXPECT_TRUE(AllEqual({left.begin() + 10, left.end()}, 0));
}

TEST(Mixer, FrequencySetsThePitch) {
    // A square wave of 20 frames a period, looped: at twice the frequency it has twice the periods.
    std::vector<std::int16_t> square(20);
    for (int i = 0; i < 20; ++i) {
        square[static_cast<std::size_t>(i)] = i < 10 ? 8000 : -8000;
    }
    // A frequency of 0 means the clip's own rate. A 22050 Hz clip then takes 40 output frames for
    // each period at the 44100 Hz output, which gives 10 periods and 20 changes in 400 frames.
    struct Case {
        int clipRate;
        std::uint32_t frequency;
        int changes; // sign changes in 400 output frames
    } cases[] = {{44100, 0, 40}, {44100, 88200, 80}, {44100, 22050, 20}, {22050, 0, 20}, {22050, 44100, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " at " << c.frequency);
        Mixer mixer;
        mixer.Play(1, Of(Clip(square, c.clipRate)), Mixer::Start::Overlay, Mixer::kEndless, c.frequency);
        // A tolerance of one is needed because a change on the border of the block is not seen: in
        // the first case they fall at frames 10, 20 and so on to 390, which makes 39.
        EXPECT_NEAR(SignChanges(RenderLeft(mixer, 400)), c.changes, 1);
    }
    Mixer mixer;
    mixer.Play(1, Of(Clip(square)), Mixer::Start::Overlay, Mixer::kEndless);
    RenderLeft(mixer, 100);
    // The new frequency must reach a voice that is already playing. The 100 frames before it are
    // not counted, so the expected 80 changes come from the new pitch alone.
    mixer.SetFrequency(1, 88200);
    EXPECT_NEAR(SignChanges(RenderLeft(mixer, 400)), 80, 1);
}

TEST(Mixer, SetClipKeepsThePosition) {
    Mixer mixer;
    mixer.Play(9, Of(Flat(100, 50)), Mixer::Start::Continue, 0);
    RenderLeft(mixer, 20);
    // The swap happens at frame 20 of 50. The new clip is heard from its own frame 20, which
    // leaves 30 frames; starting it over would give 50 and fill the whole block.
    mixer.SetClip(9, Flat(900, 50));
    const auto left = RenderLeft(mixer, 40);
    EXPECT_TRUE(AllEqual({left.begin(), left.begin() + 30}, 900));
    EXPECT_TRUE(AllEqual({left.begin() + 30, left.end()}, 0));
}

// In the first 10 frames the voices sum to 60000 - 90000 = -30000, which fits 16 bits. That result
// needs a wider running sum that is limited once at the end: limiting after each voice would give
// -32768. Later -90000 must clamp to -32768, where wrapping would give -24464.
TEST(Mixer, LoudVoicesSaturateInsteadOfWrapping) {
    Mixer mixer;
    mixer.Play(1, Of(Flat(30000, 10)), Mixer::Start::Overlay, 0);
    mixer.Play(2, Of(Flat(30000, 10)), Mixer::Start::Overlay, 0);
    mixer.Play(3, Of(Flat(-30000, 20)), Mixer::Start::Overlay, 0);
    mixer.Play(4, Of(Flat(-30000, 20)), Mixer::Start::Overlay, 0);
    mixer.Play(5, Of(Flat(-30000, 20)), Mixer::Start::Overlay, 0);
    const auto left = RenderLeft(mixer, 20);
    EXPECT_TRUE(AllEqual({left.begin(), left.begin() + 10}, -30000));
    EXPECT_TRUE(AllEqual({left.begin() + 10, left.end()}, -32768));
}

TEST(Mixer, TooManyVoicesEndTheOldestSecondaryNotThePrimary) {
    Mixer mixer;
    mixer.Play(1000, Of(Flat(1, 8)), Mixer::Start::Primary, Mixer::kEndless);
    // Together with the primary this starts six voices more than the limit. All are endless, so a
    // voice that disappears was pushed out and did not finish.
    for (std::uint64_t tag = 1; tag <= Mixer::kMaxVoices + 5; ++tag) {
        mixer.Play(tag, Of(Flat(1, 8)), Mixer::Start::Overlay, Mixer::kEndless);
    }
    const auto left = RenderLeft(mixer, 16);
    EXPECT_EQ(mixer.ActiveVoices(), static_cast<int>(Mixer::kMaxVoices));
    // Each voice contributes 1 to each frame, so the sample value is itself a count of the voices
    // that sound, and it must agree with the reported number.
    EXPECT_TRUE(AllEqual(left, static_cast<int>(Mixer::kMaxVoices)));
    // The primary was the oldest voice of all. That stopping its tag lowers the count by one
    // proves it was still there and an overlay was dropped instead.
    mixer.Stop(1000);
    RenderLeft(mixer, 1);
    EXPECT_EQ(mixer.ActiveVoices(), static_cast<int>(Mixer::kMaxVoices) - 1);
}

// A stress test: the interleaving differs from run to run, so no sample is checked while the
// threads work. It shows that concurrent commands and rendering come to an end and leave a mixer
// that can still be silenced.
TEST(Mixer, CommandsFromManyThreadsWhileRendering) {
    Mixer mixer;
    const auto clip = Flat(10, 300);
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        std::vector<std::int16_t> block(512 * 2);
        while (!done.load()) {
            mixer.Render(block.data(), 512);
        }
    });
    std::vector<std::thread> players;
    for (int t = 0; t < 8; ++t) {
        players.emplace_back([&, t] {
            // Each thread has its own tag, so threads never stop each other's voices; what they
            // contend for is the mixer's shared state and its limited voices.
            const std::uint64_t tag = 100 + static_cast<std::uint64_t>(t);
            for (int i = 0; i < 2000; ++i) {
                // The divisors 3, 5, 2 and 97 mix the start modes, endless play, stops and pitch
                // changes in many combinations. Endless voices can be left over at the end, which
                // is why StopAll is needed afterwards.
                mixer.Play(tag, Of(clip), i % 3 == 0 ? Mixer::Start::Restart : Mixer::Start::Overlay,
                           i % 5 == 0 ? Mixer::kEndless : 0);
                if (i % 2 == 0) {
                    mixer.Stop(tag);
                }
                if (i % 97 == 0) {
                    mixer.SetFrequency(tag, 22050);
                }
            }
        });
    }
    for (auto& p : players) {
        p.join();
    }
    // The flag is set after the players have joined, so rendering goes on for as long as commands
    // arrive. The renderer is joined next, before this thread renders itself and before the locals
    // it refers to go away.
    done = true;
    renderer.join();
    mixer.StopAll();
    EXPECT_TRUE(AllEqual(RenderLeft(mixer, 64), 0));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, SourceWithNothingToPlayIsIgnored) {
    Mixer mixer;
    // Two kinds of nothing: a source without clip or song, and a clip of zero frames. Endless
    // repeats make the second one matter, since looping over zero frames would never fill a block.
    mixer.Play(1, Mixer::Source{}, Mixer::Start::Overlay, Mixer::kEndless);
    mixer.Play(2, Of(Clip({})), Mixer::Start::Overlay, Mixer::kEndless);
    EXPECT_TRUE(AllEqual(RenderLeft(mixer, 16), 0));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

} // namespace
