// Playing a Sound through an offline engine: once from the beginning, restart, stop on close, copy.
#include "common/desktop/Sound.h"
#include "common/desktop/SoundReaderWAVE.h"
#include "common/foundation/exec_error.h"
#include "platform/audio/AudioEngine.h"

#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace audio_fixtures;

// Tests give engine_ to their Sounds and pull frames from its mixer themselves, so playback moves
// on only when a test renders and every expected sample can be counted exactly.
class SoundPlay : public testing::Test {
protected:
    void Load(Sound& sound, const std::string& bytes) {
        std::istringstream stream(bytes);
        SoundReaderWAVE().Read(sound, stream);
    }
    // Sample i holds (i + 1) * 100, so each position has its own value and none is 0, which keeps
    // the sound apart from silence. A count above 327 would pass the 16-bit limit: 328 * 100 =
    // 32800.
    std::vector<std::int16_t> Ramp(int count) {
        std::vector<std::int16_t> values(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i + 1) * 100);
        }
        return values;
    }

    std::shared_ptr<platform::AudioEngine> engine_ = std::make_shared<platform::AudioEngine>(nullptr);
};

TEST_F(SoundPlay, PlaysOnceFromTheBeginningAndPlayingAgainRestarts) {
    Sound sound(engine_);
    Load(sound, Wave(1, 44100, 16, Pcm16(Ramp(100))));
    sound.Play();
    // Stops 60 samples into the 100, so the next Play meets a voice that is still running.
    auto left = RenderLeft(engine_->GetMixer(), 60);
    EXPECT_EQ(left[0], 100);
    EXPECT_EQ(left[59], 6000);
    sound.Play(); // still playing: starts again, not a second voice
    // 150 frames cover the 100 samples and 50 frames after them. Had the second Play added a
    // voice, the first one would go on at 6100 and left[0] would be 6200 instead of 100.
    left = RenderLeft(engine_->GetMixer(), 150);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(left[static_cast<std::size_t>(i)], (i + 1) * 100) << i;
    }
    EXPECT_TRUE(AllEqual({left.begin() + 100, left.end()}, 0));
    // The mixer drops a voice that has run out; silence alone would not prove that.
    EXPECT_EQ(engine_->GetMixer().ActiveVoices(), 0);
    sound.Play(); // ended: plays again
    EXPECT_EQ(RenderLeft(engine_->GetMixer(), 1)[0], 100);
}

TEST_F(SoundPlay, StereoSixteenBitsHasItsBlockAlignAndRate) {
    Sound sound(engine_);
    // Two stereo frames: blockAlign is 2 * 16 / 8 = 4 and bytesPerSecond is 4 * 22050 = 88200.
    // Each channel keeps one value, so stretching to the output rate cannot change it, and the
    // opposite signs would show swapped channels.
    Load(sound, Wave(2, 22050, 16, Pcm16({1000, -1000, 1000, -1000})));
    EXPECT_EQ(sound.GetHeader()->blockAlign, 4);
    EXPECT_EQ(sound.GetHeader()->bytesPerSecond, 4u * 22050u);
    sound.Play();
    std::vector<std::int16_t> out(4 * 2);
    engine_->GetMixer().Render(out.data(), 4); // 2 frames at half the output rate last 4 output frames
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -1000);
}

TEST_F(SoundPlay, CloseAndDestructionStopTheSound) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto sound = std::make_unique<Sound>(engine_);
        // Only 10 of the 1000 samples are rendered before the stop, so the zeros afterwards cannot
        // come from the sound reaching its end.
        Load(*sound, Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(1000, 500))));
        sound->Play();
        EXPECT_TRUE(AllEqual(RenderLeft(engine_->GetMixer(), 10), 500));
        if (destroy) {
            // The fixture still holds engine_, so the mixer outlives the Sound and can be rendered
            // after it is gone.
            sound.reset();
        } else {
            sound->Close();
            EXPECT_FALSE(sound->IsLoaded());
        }
        EXPECT_TRUE(AllEqual(RenderLeft(engine_->GetMixer(), 10), 0));
    }
}

TEST_F(SoundPlay, NothingLoadedPlaysNothing) {
    Sound never(engine_);
    EXPECT_NO_THROW(never.Play());
    Sound failed(engine_);
    // A refused read leaves nothing to play, and Play then returns quietly, just as for a Sound
    // that was never given a file.
    std::istringstream bad("not a wave");
    EXPECT_THROW(SoundReaderWAVE().Read(failed, bad), Sound::not_support);
    EXPECT_NO_THROW(failed.Play());
    EXPECT_TRUE(AllEqual(RenderLeft(engine_->GetMixer(), 10), 0));
}

TEST_F(SoundPlay, LayoutTheOutputCannotPlayFailsAndEmptiesTheSound) {
    struct Case {
        const char* name;
        int channels, rate, bits;
    } cases[] = {{"6 channels", 6, 44100, 16}, {"12 bits", 1, 44100, 12}, {"rate 0", 1, 0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound sound(engine_);
        // The 24 bytes are whole frames in the 16-bit cases, 2 frames of 12 bytes for 6 channels
        // and 12 frames of 2 bytes for one, so it is the layout that Play refuses and not the data
        // size.
        Load(sound, Wave(c.channels, c.rate, c.bits, std::string(24, '\1')));
        ASSERT_TRUE(sound.IsLoaded()); // the reader takes any layout
        try {
            sound.Play();
            ADD_FAILURE() << "played";
        } catch (const exec_error& e) {
            EXPECT_EQ(std::u16string(e.what()), u"Exec Error.");
        }
        // A failed Play also drops the header, so callers must not keep a header pointer across
        // it.
        EXPECT_EQ(sound.GetHeader(), nullptr);
    }
}

TEST_F(SoundPlay, CopyTakesHeaderAndSamplesOfALoadedSound) {
    Sound source(engine_);
    Load(source, Wave(1, 8000, 8, "\x10\x20\x30"));
    Sound copy(engine_);
    copy.Copy(source);
    // Closing the source before the checks proves that the copy has its own header and bytes.
    source.Close();
    ASSERT_TRUE(copy.IsLoaded());
    EXPECT_EQ(copy.GetHeader()->sampleRate, 8000u);
    EXPECT_EQ(copy.GetHeader()->blockAlign, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetSamples()), copy.GetDataSize()),
              "\x10\x20\x30");
    Sound empty(engine_);
    EXPECT_THROW(copy.Copy(empty), exec_error);
    EXPECT_TRUE(copy.IsLoaded()); // a refused copy leaves the sound as it was
}

TEST_F(SoundPlay, ResetGivesTheHeaderItsValuesAfterReset) {
    Sound sound(engine_);
    // Allocate works from the header, so it throws until Reset has made one.
    EXPECT_THROW(sound.Allocate(), exec_error);
    sound.Reset();
    Sound::Header& h = *sound.GetHeader();
    // The tags are four characters with no terminating zero, hence the explicit lengths.
    EXPECT_EQ(std::string(h.riffTag, 4) + std::string(h.formatChunkTag, 4) + std::string(h.dataTag, 4),
              "RIFFfmt data");
    EXPECT_EQ(h.formatChunkSize, 18u);
    EXPECT_EQ(h.formatTag, 1);
    EXPECT_FALSE(sound.IsLoaded());
    h.channels = 2;
    h.bitsPerSample = 8;
    h.sampleRate = 11025;
    h.dataSize = 6;
    // Allocate derives the remaining fields from those set above: blockAlign is 2 * 8 / 8 = 2 and
    // bytesPerSecond is 2 * 11025 = 22050. It keeps the same header object, as h is read again
    // below, and the sound counts as loaded from here on, before any sample is written.
    sound.Allocate();
    EXPECT_EQ(h.blockAlign, 2);
    EXPECT_EQ(h.bytesPerSecond, 22050u);
    EXPECT_TRUE(sound.IsLoaded());
    sound.Reset();
    // The header is asked for again instead of using h across the Reset.
    EXPECT_EQ(sound.GetHeader()->channels, 0);
    EXPECT_FALSE(sound.IsLoaded());
}

TEST(SoundShared, PlaysThroughTheProcessEngine) {
    // Without an engine of its own the sound opens the shared one (SDL's dummy driver in tests).
    Sound sound;
    std::istringstream stream(Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(441, 100))));
    SoundReaderWAVE().Read(sound, stream);
    EXPECT_NO_THROW(sound.Play());
    // Asked for after Play, so the name belongs to the output that the sound has opened.
    auto engine = platform::AudioEngine::Shared();
    EXPECT_EQ(engine->OutputName(), u"SDL dummy");
}

} // namespace
