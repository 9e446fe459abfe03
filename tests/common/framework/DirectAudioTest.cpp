// The audio part on an offline engine: its start and release, segments, sound buffers and failures.
#include "common/framework/DirectAudio.h"

#include "common/desktop/Sound.h"
#include "common/desktop/SoundReaderWAVE.h"
#include "common/foundation/CommonMessage.h"
#include "common/foundation/file_error.h"
#include "platform/Utf8.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/Mixer.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

using namespace audio_fixtures;
using platform::Mixer;

// The part on an engine that renders only when the test asks; the hooks and the release steps are
// recorded, and the lists are visible.
class TestAudio : public DirectAudio {
public:
    // The engine is shared with the test, which can therefore go on rendering after the part has
    // released its own objects.
    explicit TestAudio(std::shared_ptr<platform::AudioEngine> engine) : DirectAudio(std::move(engine)) {}

    platform::Window* GetHWnd() override { return nullptr; }
    platform::InstanceHandle GetInstance() override { return nullptr; }

    // The step is noted before the base class runs, so nested steps come after their caller:
    // FreeSoundBuffers is listed first, then the StopSoundBuffer calls it makes.
    void CreateDirectMusic() override {
        Step("CreateDirectMusic");
        DirectAudio::CreateDirectMusic();
    }
    // Runs inside Init, so a test's callback loads segments at the same moment an application
    // would. An exception that leaves the callback also passes through here.
    void LoadSegments() override {
        Step("LoadSegments");
        if (onLoadSegments) {
            onLoadSegments();
        }
    }
    void CreateDirectSound() override {
        Step("CreateDirectSound");
        DirectAudio::CreateDirectSound();
    }
    void LoadSoundBuffers() override { Step("LoadSoundBuffers"); }
    void ReleaseDirectMusic() override {
        Step("ReleaseDirectMusic");
        DirectAudio::ReleaseDirectMusic();
    }
    void FreeSegments() override {
        Step("FreeSegments");
        DirectAudio::FreeSegments();
    }
    void ReleaseDirectSound() override {
        Step("ReleaseDirectSound");
        DirectAudio::ReleaseDirectSound();
    }
    void FreeSoundBuffers() override {
        Step("FreeSoundBuffers");
        DirectAudio::FreeSoundBuffers();
    }
    void StopSoundBuffer(SoundBuffer* buffer) override {
        Step("StopSoundBuffer");
        DirectAudio::StopSoundBuffer(buffer);
    }

    std::size_t SegmentCount() const { return segments_.size(); }
    std::size_t BufferCount() const { return soundBuffers_.size(); }
    // Both objects must exist, so a start or release that handles just one of them is noticed by
    // the checks before and after Release.
    bool MusicReady() const { return performance_ != nullptr && loader_ != nullptr; }
    bool SoundReady() const { return directSound_ != nullptr; }

    // Returns a copy made under the lock, since StopSoundBuffer can add steps from other threads
    // while a test reads the list.
    std::vector<std::string> Steps() const {
        std::lock_guard<std::mutex> lock(stepsMutex_);
        return steps_;
    }
    void ClearSteps() {
        std::lock_guard<std::mutex> lock(stepsMutex_);
        steps_.clear();
    }

    // Has to be set before Init, which is what calls LoadSegments. Left empty, that step is just
    // recorded.
    std::function<void()> onLoadSegments;

private:
    void Step(const char* step) {
        std::lock_guard<std::mutex> lock(stepsMutex_);
        steps_.push_back(step);
    }

    mutable std::mutex stepsMutex_;
    std::vector<std::string> steps_;
};

// Frame i holds (i + 1) * step, so a rendered value tells which frame was played: 3000 is frame
// 29. With the default step the values start at 100, which keeps them apart from silence, and fit
// 16 bits up to a count of 327.
std::vector<std::int16_t> Ramp(int count, int step = 100) {
    std::vector<std::int16_t> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i + 1) * step);
    }
    return values;
}

// Measures pitch without depending on exact sample values. Zero counts as positive, so 5, -5, 0
// gives two changes. The first value has no predecessor and adds nothing; an empty list gives 0.
int SignChanges(const std::vector<int>& values) {
    int changes = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        changes += (values[i] >= 0) != (values[i - 1] >= 0) ? 1 : 0;
    }
    return changes;
}

// Makes a temporary folder the current directory, so tests can load by short relative paths. Sound
// is produced when a test calls Render, which makes frame positions exact and repeatable.
class DirectAudioTest : public testing::Test {
protected:
    void SetUp() override {
        // Remembered before the change, because TearDown must return there; otherwise later tests
        // in this process would start inside this folder.
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(dir_.Path() / "wav");
        std::filesystem::current_path(dir_.Path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // Writes `bytes` at `name` inside the test folder ("/" separated).
    void Write(const std::string& name, const std::string& bytes) { TempDir::WriteFile(dir_ / name, bytes); }

    void Start(TestAudio& audio) { audio.Init(DirectAudioConfig{}); }

    // Advances playback by `frames` and returns the left channel. Consecutive calls continue where
    // the last one ended, which the tests use to move into the middle of a sound.
    std::vector<int> Render(std::size_t frames) { return RenderLeft(engine_->GetMixer(), frames); }

    TempDir dir_;
    std::filesystem::path previous_;
    // A new engine for each test, so voices left over from another test cannot mix into the
    // rendered values.
    std::shared_ptr<platform::AudioEngine> engine_ = std::make_shared<platform::AudioEngine>(nullptr);
};

// Pins the order of the overridable steps. Music and its segments come before sound and its
// buffers, and release follows that same order instead of reversing it. Each device object is
// released before the list that belongs to it is freed.
TEST_F(DirectAudioTest, StartAndReleaseRunTheirStepsInOrder) {
    LogCapture log;
    TestAudio audio(engine_);
    Start(audio);
    EXPECT_TRUE(audio.MusicReady());
    EXPECT_TRUE(audio.SoundReady());
    audio.Release();
    EXPECT_FALSE(audio.MusicReady());
    EXPECT_FALSE(audio.SoundReady());
    EXPECT_EQ(audio.Steps(),
              (std::vector<std::string>{"CreateDirectMusic", "LoadSegments", "CreateDirectSound",
                                        "LoadSoundBuffers", "ReleaseDirectMusic", "FreeSegments",
                                        "ReleaseDirectSound", "FreeSoundBuffers"}));
    EXPECT_EQ(log.Texts(2, "DirectAudio: DirectAudio"),
              (std::vector<std::string>{
                  "DirectAudio: DirectAudio 初期化開始", "DirectAudio: DirectAudio 初期化終了",
                  "DirectAudio: DirectAudio 解放開始", "DirectAudio: DirectAudio 解放終了"}));
}

// Covers both a release without a start and a repeated release.
TEST_F(DirectAudioTest, ReleaseOfAPartNeverStartedDoesNoHarm) {
    TestAudio audio(engine_);
    audio.Release();
    audio.Release();
    EXPECT_FALSE(audio.MusicReady());
}

// The data decides how a file is read, while the extension alone, in either case, sets the
// standard MIDI flag. So voice.mid holds wave data and still gets the flag, and song.mid.wav holds
// a song and does not.
TEST_F(DirectAudioTest, SegmentsLoadByContentAndExtensionDecidesStandardMidi) {
    Write("wav/count.wav", Wave(1, 22050, 16, Pcm16(Ramp(10))));
    Write("music.MID", TinyMidi());
    Write("song.mid.wav", TinyMidi());
    Write("voice.mid", Wave(1, 8000, 8, "\x80\x90"));
    struct Case {
        std::u16string path;
        bool standardMidi;
    } cases[] = {
        {u"wav\\count.wav", false}, {u"wav/count.wav", false}, {u"music.MID", true},
        {u"song.mid.wav", false},   {u"voice.mid", true},
    };
    TestAudio audio(engine_);
    Start(audio);
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        DirectAudio::Segment* segment = audio.LoadSegment(c.path);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->IsStandardMidiFile(), c.standardMidi);
        EXPECT_EQ(segment->GetRepeats(), 0u);
    }
    // Five paths give five segments although the first two name the same file: loading a file
    // again makes another segment instead of handing out the first.
    EXPECT_EQ(audio.SegmentCount(), std::size(cases));
    audio.Release();
    EXPECT_EQ(audio.SegmentCount(), 0u);
}

// Changes the directory after the start. Taken from the new current directory, wav\count.wav would
// mean wav/wav/count.wav, which does not exist, so a successful load proves that the starting
// directory is used. The full path must work regardless.
TEST_F(DirectAudioTest, RelativePathsStartFromTheDirectoryAtStart) {
    Write("wav/count.wav", Wave(1, 22050, 16, Pcm16(Ramp(10))));
    TestAudio audio(engine_);
    Start(audio);
    std::filesystem::current_path(dir_.Path() / "wav");
    EXPECT_NE(audio.LoadSegment(u"wav\\count.wav"), nullptr);
    EXPECT_NE(audio.LoadSegment(FromUtf8(dir_ / "wav/count.wav")), nullptr);
}

// Breaks each file in a different way and expects the matching error name in the message, with no
// segment left in the list.
TEST_F(DirectAudioTest, FilesThatCannotLoadThrowFileErrorAndKeepNothing) {
    Write("text.wav", "just some text");
    // The data chunk announces 1000 bytes but two follow.
    Write("cut.wav", Riff("WAVE", Chunk("fmt ", Format(1, 8000, 8)) + "data" + Le32(1000) + "ab"));
    Write("float.wav",
          Riff("WAVE", Chunk("fmt ", Format(1, 8000, 32, 3)) + Chunk("data", std::string(8, '\0'))));
    // Six channels of two bytes make 12 bytes a frame, so this is two complete frames: the channel
    // count is what gets refused, not a damaged file.
    Write("six.wav", Wave(6, 8000, 16, std::string(24, '\0')));
    Write("cut.mid", TinyMidi().substr(0, 20));
    // The lengths are passed explicitly because the literals contain zero bytes; without them each
    // string would end at its first zero.
    Write("bad.mid", "MThd" + std::string("\0\0\0\6\0\0\0\1\1\xE0", 10) + "MTrk" +
                         std::string("\0\0\0\7", 4) + std::string("\xFF\xFF\xFF\xFF\x7F\x01\x02", 7));
    struct Case {
        std::u16string path;
        std::u16string name;
    } cases[] = {
        {u"missing.wav", u"DMUS_E_LOADER_FAILEDOPEN"},
        {u"wav", u"DMUS_E_LOADER_FAILEDOPEN"},
        {u"text.wav", u"DMUS_E_UNSUPPORTED_STREAM"},
        {u"cut.wav", u"DMUS_E_INVALIDFILE"},
        {u"float.wav", u"DMUS_E_WAVEFORMATNOTSUPPORTED"},
        {u"six.wav", u"DSERR_BADFORMAT"},
        {u"cut.mid", u"DMUS_E_INVALIDFILE"},
        {u"bad.mid", u"DMUS_E_INVALIDFILE"},
    };
    LogCapture log;
    TestAudio audio(engine_);
    Start(audio);
    // The path "wav" is the folder made in SetUp: a directory exists but cannot be opened as a
    // sound, and reports the same error as a missing file.
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        try {
            audio.LoadSegment(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const file_error& e) {
            EXPECT_EQ(std::u16string(e.what()),
                      GetCommonMessage(120) + u"[LoadObjectFromFile(" + c.name + u")]");
        }
    }
    EXPECT_EQ(audio.SegmentCount(), 0u);
    EXPECT_EQ(log.Texts(1).size(), 0u); // a file that cannot be loaded is no error of the program
    // The failures are still logged, at level 2 and once per case.
    EXPECT_EQ(log.Texts(2, "DirectAudio: LoadObjectFromFile に失敗[0x").size(), std::size(cases));
}

TEST_F(DirectAudioTest, SongWithoutItsSoundFontIsSkippedAndStartGoesOn) {
    // The game's own loading: every sound that throws file_error is skipped.
    Write("wav/type.wav", Wave(1, 44100, 16, Pcm16(Ramp(10))));
    Write("bgm.mid", TinyMidi());
    // The font path points at nothing, so MIDI songs cannot be prepared while wave files still
    // can.
    auto engine = std::make_shared<platform::AudioEngine>(nullptr, dir_ / "no-such.sf2");
    TestAudio audio(engine);
    std::vector<DirectAudio::Segment*> loaded;
    std::vector<std::u16string> failures;
    // The failing song comes first, which shows that the loop reaches the next file. Catching
    // inside the callback matters: a file_error that got out would leave Init halfway.
    audio.onLoadSegments = [&] {
        for (const char16_t* path : {u"bgm.mid", u"wav\\type.wav"}) {
            try {
                loaded.push_back(audio.LoadSegment(path));
            } catch (const file_error& e) {
                failures.push_back(e.what());
            }
        }
    };
    EXPECT_NO_THROW(Start(audio));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(audio.SegmentCount(), 1u);
    // The message names Download, not LoadObjectFromFile: the song itself was read, and preparing
    // it failed. The segment count above shows that it was dropped again.
    EXPECT_EQ(failures,
              (std::vector<std::u16string>{GetCommonMessage(121) + u"[Download(DMUS_E_LOADER_FAILEDOPEN)]"}));
    audio.PlaySegment(loaded[0], false);
    // The file has the mixer's rate, so frame 0 of the ramp arrives unchanged as 100.
    EXPECT_EQ(RenderLeft(engine->GetMixer(), 1)[0], 100);
}

// Renders half a second and asks just for a clearly audible peak, because the exact samples depend
// on the synthesiser and its sound font.
TEST_F(DirectAudioTest, TinySongSoundsThroughTheSynthesiser) {
    Write("bgm.mid", TinyMidi());
    TestAudio audio(engine_);
    Start(audio);
    audio.PlaySegment(audio.LoadSegment(u"bgm.mid"), true);
    const auto left = Render(Mixer::kRate / 2);
    int peak = 0;
    for (int v : left) {
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 1000);
}

// Voices are added: 1000 + 500 gives 1500 for the ten frames of the effect, then 1000 alone. The
// 64-frame music wraps about fifteen times in 1000 frames, so a gap at the loop point would show
// as well.
TEST_F(DirectAudioTest, EffectOverlaysTheLoopingMusicAndTheMusicGoesOn) {
    Write("bgm.wav", Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(64, 1000))));
    Write("type.wav", Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(10, 500))));
    TestAudio audio(engine_);
    Start(audio);
    auto* music = audio.LoadSegment(u"bgm.wav");
    auto* effect = audio.LoadSegment(u"type.wav");
    // The stop comes first on a segment that is not playing yet; this stop-then-play pair must
    // work for the first playback too.
    audio.StopSegment(music);
    audio.PlaySegment(music, true);
    audio.StopSegment(effect);
    audio.PlaySegment(effect, false);
    const auto left = Render(1000);
    EXPECT_TRUE(AllEqual({left.begin(), left.begin() + 10}, 1500));
    EXPECT_TRUE(AllEqual({left.begin() + 10, left.end()}, 1000));
}

// Stops halfway through the 100 frames. If the position survived the stop, the second playback
// would begin at 5100 instead of 100. The silence after frame 99 shows that it plays once.
TEST_F(DirectAudioTest, StopThenPlayStartsAnEffectFromItsBeginning) {
    Write("type.wav", Wave(1, 44100, 16, Pcm16(Ramp(100))));
    TestAudio audio(engine_);
    Start(audio);
    auto* effect = audio.LoadSegment(u"type.wav");
    audio.PlaySegment(effect, false);
    Render(50);
    audio.StopSegment(effect);
    audio.PlaySegment(effect, false);
    const auto left = Render(120);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(left[static_cast<std::size_t>(i)], (i + 1) * 100) << i;
    }
    EXPECT_TRUE(AllEqual({left.begin() + 100, left.end()}, 0));
}

// The second looped segment must be heard alone: 3000. A sum of 4000 would mean that the first one
// kept playing.
TEST_F(DirectAudioTest, LoopedPrimaryReplacesThePreviousOne) {
    Write("a.wav", Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(64, 1000))));
    Write("b.wav", Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(64, 3000))));
    TestAudio audio(engine_);
    Start(audio);
    audio.PlaySegment(audio.LoadSegment(u"a.wav"), true);
    EXPECT_TRUE(AllEqual(Render(200), 1000));
    audio.PlaySegment(audio.LoadSegment(u"b.wav"), true);
    EXPECT_TRUE(AllEqual(Render(200), 3000));
}

// Playing with loop true sets endless repeats on the segment, and neither stopping it nor playing
// it with loop false resets them. Code that wants a single playback needs a segment that has not
// been looped before.
TEST_F(DirectAudioTest, RepeatSettingSticksToItsSegment) {
    Write("a.wav", Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(50, 1000))));
    Write("b.wav", Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(50, 20))));
    TestAudio audio(engine_);
    Start(audio);
    auto* looped = audio.LoadSegment(u"a.wav");
    auto* other = audio.LoadSegment(u"b.wav");
    audio.PlaySegment(looped, true);
    Render(10);
    audio.StopSegment(looped);
    EXPECT_EQ(looped->GetRepeats(), Mixer::kEndless);
    // Played once without loop it still repeats, as a secondary segment a new primary leaves alone.
    audio.PlaySegment(looped, false);
    audio.PlaySegment(other, true);
    // 1000 + 20, held for ten lengths of the 50-frame files: both segments go on looping side by
    // side.
    EXPECT_TRUE(AllEqual(Render(500), 1020));
    // The other segment never looped with loop false: played once it ends after its length.
    audio.StopSegment(looped);
    audio.StopSegment(other);
    Write("c.wav", Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(50, 7))));
    auto* once = audio.LoadSegment(u"c.wav");
    // A newly loaded segment has no repeats, so 50 frames of 7 are followed by silence.
    audio.PlaySegment(once, false);
    const auto left = Render(100);
    EXPECT_TRUE(AllEqual({left.begin(), left.begin() + 50}, 7));
    EXPECT_TRUE(AllEqual({left.begin() + 50, left.end()}, 0));
}

// Null is accepted by the four calls, so a caller whose sound failed to load need not check before
// playing.
TEST_F(DirectAudioTest, NoSegmentOrBufferPlaysAndStopsNothing) {
    TestAudio audio(engine_);
    Start(audio);
    EXPECT_NO_THROW(audio.PlaySegment(nullptr, true));
    EXPECT_NO_THROW(audio.StopSegment(nullptr));
    EXPECT_NO_THROW(audio.PlaySoundBuffer(nullptr, true));
    EXPECT_NO_THROW(audio.StopSoundBuffer(nullptr));
    EXPECT_TRUE(AllEqual(Render(10), 0));
}

class SoundBufferTest : public DirectAudioTest {
protected:
    void Read(Sound& sound, const std::string& bytes) {
        std::istringstream stream(bytes);
        SoundReaderWAVE().Read(sound, stream);
    }
    // Builds a wave file in memory, reads it as a Sound and copies that into the buffer. Callers
    // pass the buffer's own rate and at most its size in bytes, two per value; a larger sound
    // would throw.
    void Fill(TestAudio& audio, DirectAudio::SoundBuffer* buffer, const std::vector<std::int16_t>& values,
              int rate) {
        Sound sound(engine_);
        std::istringstream stream(Wave(1, rate, 16, Pcm16(values)));
        SoundReaderWAVE().Read(sound, stream);
        EXPECT_EQ(audio.FillSoundBuffer(buffer, sound), 0);
    }
};

// The derived fields follow from the arguments: 1 channel * 16 bits / 8 gives a block of 2 bytes,
// and 22050 * 2 gives 44100 bytes per second.
TEST_F(SoundBufferTest, FormatRecordFollowsTheLayout) {
    TestAudio audio(engine_);
    Start(audio);
    const auto* buffer = audio.CreateSoundBuffer(4410, 1, 22050, 16);
    const auto& d = buffer->GetDescription();
    EXPECT_EQ(d.size, 36u);
    EXPECT_EQ(d.flags, 2u);
    EXPECT_EQ(d.bufferBytes, 4410u);
    EXPECT_EQ(d.format.formatTag, 1);
    EXPECT_EQ(d.format.channels, 1);
    EXPECT_EQ(d.format.samplesPerSecond, 22050u);
    EXPECT_EQ(d.format.blockAlign, 2);
    EXPECT_EQ(d.format.averageBytesPerSecond, 44100u);
    EXPECT_EQ(d.format.bitsPerSample, 16);
    EXPECT_EQ(d.format.extraSize, 0);
    EXPECT_EQ(buffer->GetFrequency(), 22050u);
}

// The cases refuse, in turn, too few bytes, three channels, 12 bits, a rate of 50 and a negative
// size. The thrown text is the bare message with no call or error name added; the log has one line
// per refusal.
TEST_F(SoundBufferTest, RefusedLayoutsAndNoDeviceThrowMessage119Alone) {
    LogCapture log;
    TestAudio audio(engine_);
    Start(audio);
    struct Case {
        int bytes, channels, rate, bits;
    } cases[] = {
        {2, 1, 22050, 16}, {4410, 3, 22050, 16}, {4410, 1, 22050, 12}, {4410, 1, 50, 16}, {-1, 1, 22050, 8}};
    for (const Case& c : cases) {
        // Just a label for failures: 2 bytes and 1 channel give 2001. The 12-bit case and the case
        // with rate 50 share 4410001.
        SCOPED_TRACE(c.bytes * 1000 + c.channels);
        try {
            audio.CreateSoundBuffer(c.bytes, c.channels, c.rate, c.bits);
            ADD_FAILURE() << "made";
        } catch (const DirectX::exec_error& e) {
            EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(119));
        }
    }
    EXPECT_EQ(audio.BufferCount(), 0u);
    EXPECT_EQ(log.Count("DirectSound: DIRECTSOUNDBUFFER の作成に失敗しました。"),
              static_cast<int>(std::size(cases)));
    audio.Release();
    // The layout is the valid one from the format test, so the missing device is what makes it
    // throw.
    EXPECT_THROW(audio.CreateSoundBuffer(4410, 1, 22050, 16), DirectX::exec_error);
}

// Three different reasons lead to the same message 124. The large sound has 5 values, 10 bytes,
// against a buffer of 8.
TEST_F(SoundBufferTest, FillRefusesWhatDoesNotFit) {
    TestAudio audio(engine_);
    Start(audio);
    auto* buffer = audio.CreateSoundBuffer(8, 1, 44100, 16);
    Sound large(engine_);
    Read(large, Wave(1, 44100, 16, Pcm16(Ramp(5))));
    Sound empty(engine_);
    struct Case {
        const char* name;
        DirectAudio::SoundBuffer* buffer;
        const Sound* sound;
    } cases[] = {{"larger than the buffer", buffer, &large},
                 {"sound not loaded", buffer, &empty},
                 {"no buffer", nullptr, &large}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            audio.FillSoundBuffer(c.buffer, *c.sound);
            ADD_FAILURE() << "filled";
        } catch (const DirectX::exec_error& e) {
            EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(124));
        }
    }
}

// The buffer holds 100 frames of two bytes. The rendered values show the play position through a
// second play, a stop, a natural end and a switch to looping.
TEST_F(SoundBufferTest, StopRewindsAndPlayWhilePlayingGoesOn) {
    TestAudio audio(engine_);
    Start(audio);
    auto* buffer = audio.CreateSoundBuffer(200, 1, 44100, 16);
    Fill(audio, buffer, Ramp(100), 44100);
    audio.PlaySoundBuffer(buffer, false);
    EXPECT_EQ(Render(30)[29], 3000);
    audio.PlaySoundBuffer(buffer, false); // plays on from where it is
    EXPECT_EQ(Render(1)[0], 3100);
    audio.StopSoundBuffer(buffer);
    EXPECT_TRUE(AllEqual(Render(5), 0));
    audio.PlaySoundBuffer(buffer, false); // from the start again
    auto left = Render(120);
    EXPECT_EQ(left[0], 100);
    EXPECT_EQ(left[99], 10000);
    EXPECT_TRUE(AllEqual({left.begin() + 100, left.end()}, 0));
    audio.PlaySoundBuffer(buffer, true); // ended by itself: the start again, now looping
    // Looping restarts at frame 100, and frame 249 is the third round's frame 49, hence 5000.
    left = Render(250);
    EXPECT_EQ(left[0], 100);
    EXPECT_EQ(left[100], 100);
    EXPECT_EQ(left[249], 5000);
}

// A filled buffer is used by the voice that is already playing. The position is not reset: after
// 10 silent frames playback goes on at frame 10 and finds the new data there, and wraps to frame 0
// after frame 19.
TEST_F(SoundBufferTest, FillWhilePlayingChangesWhatPlaysOnAndTheRestKeepsItsSilence) {
    TestAudio audio(engine_);
    Start(audio);
    auto* buffer = audio.CreateSoundBuffer(40, 1, 44100, 16); // 20 frames
    audio.PlaySoundBuffer(buffer, true);
    EXPECT_TRUE(AllEqual(Render(10), 0));
    Fill(audio, buffer, std::vector<std::int16_t>(15, 400), 44100);
    const auto left = Render(30);
    EXPECT_TRUE(AllEqual({left.begin(), left.begin() + 5}, 400));    // frames 10 to 14
    EXPECT_TRUE(AllEqual({left.begin() + 5, left.begin() + 10}, 0)); // 15 to 19 never filled
    EXPECT_TRUE(AllEqual({left.begin() + 10, left.begin() + 25}, 400));
}

TEST_F(SoundBufferTest, BufferRateSetsThePitch) {
    // The sign flips every 10 frames, and 200 frames hold an even number of half-waves, so the
    // loop point is a regular flip and does not disturb the count.
    std::vector<std::int16_t> square(200);
    for (std::size_t i = 0; i < square.size(); ++i) {
        square[i] = (i / 10) % 2 == 0 ? 8000 : -8000;
    }
    struct Case {
        int rate;
        // At 22050 the 400 output frames use 200 buffer frames, which makes 20 flips; at 88200
        // they use 800, which makes 80. The comparison allows one either way, since the first
        // frame has no predecessor to differ from.
        int changes; // in 400 output frames
    } cases[] = {{44100, 40}, {22050, 20}, {88200, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        TestAudio audio(engine_);
        Start(audio);
        auto* buffer = audio.CreateSoundBuffer(400, 1, c.rate, 16);
        Fill(audio, buffer, square, c.rate);
        audio.PlaySoundBuffer(buffer, true);
        EXPECT_NEAR(SignChanges(Render(400)), c.changes, 1);
        // Ends the endless voice before the next rate is tried, as the cases share one mixer.
        audio.Release();
    }
}

// Restoring just runs the loading hook and frees nothing, so the buffers stay. Freeing stops both
// of them, including the one that was not played, and empties the list.
TEST_F(SoundBufferTest, RestoreCallsTheHookAndFreeStopsEveryBuffer) {
    TestAudio audio(engine_);
    Start(audio);
    auto* a = audio.CreateSoundBuffer(8, 1, 44100, 16);
    audio.CreateSoundBuffer(8, 2, 44100, 8);
    Fill(audio, a, {500, 500, 500, 500}, 44100);
    audio.PlaySoundBuffer(a, true);
    EXPECT_TRUE(AllEqual(Render(10), 500));
    audio.ClearSteps();
    audio.RestoreSoundBuffers();
    EXPECT_EQ(audio.Steps(), (std::vector<std::string>{"LoadSoundBuffers"}));
    audio.ClearSteps();
    audio.FreeSoundBuffers();
    EXPECT_EQ(audio.Steps(),
              (std::vector<std::string>{"FreeSoundBuffers", "StopSoundBuffer", "StopSoundBuffer"}));
    EXPECT_EQ(audio.BufferCount(), 0u);
    EXPECT_TRUE(AllEqual(Render(10), 0));
}

// Six threads start and stop the same two segments and one buffer while another renders. The mixed
// output depends on timing, so the test checks that it all finishes and that no voice is left.
TEST_F(DirectAudioTest, PlayAndStopFromManyThreadsAtOnce) {
    Write("type.wav", Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(300, 10))));
    Write("bgm.wav", Wave(1, 44100, 16, Pcm16(std::vector<std::int16_t>(300, 10))));
    TestAudio audio(engine_);
    Start(audio);
    DirectAudio::Segment* segments[] = {audio.LoadSegment(u"type.wav"), audio.LoadSegment(u"bgm.wav")};
    DirectAudio::SoundBuffer* buffer = audio.CreateSoundBuffer(600, 1, 44100, 16);
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        while (!done.load()) {
            Render(512);
        }
    });
    std::vector<std::thread> players;
    for (int t = 0; t < 6; ++t) {
        // The thread number is captured by value because the loop changes it while threads run.
        // The rest is captured by reference and outlives the threads, which are joined below.
        players.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                DirectAudio::Segment* segment = segments[(t + i) % 2];
                audio.StopSegment(segment);
                audio.PlaySegment(segment, (i + t) % 7 == 0);
                audio.PlaySoundBuffer(buffer, i % 2 == 0);
                if (i % 3 == 0) {
                    audio.StopSoundBuffer(buffer);
                }
            }
        });
    }
    // The players are joined first, so rendering overlaps their whole run. Release comes after the
    // last join, when no other thread can touch the part.
    for (auto& p : players) {
        p.join();
    }
    done = true;
    renderer.join();
    audio.Release();
    Render(1);
    EXPECT_EQ(engine_->GetMixer().ActiveVoices(), 0);
}

} // namespace
