// MIDI songs: structure checks, and rendering through FluidSynth with Debian's SoundFont.
#include "platform/audio/AudioError.h"
#include "platform/audio/MidiSong.h"
#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"

#include "tests/platform/audio/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace audio_fixtures;
using platform::AudioError;
using platform::MidiSong;
using platform::MidiSynth;
using platform::Mixer;
namespace audio_result = platform::audio_result;

int Peak(const std::vector<int>& values) {
    int peak = 0;
    for (int v : values) {
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

Mixer::Source Song(const std::shared_ptr<MidiSynth>& synth, const std::string& bytes) {
    Mixer::Source source;
    source.song = MidiSong::FromBytes(Bytes(bytes));
    source.synth = synth;
    return source;
}

TEST(MidiSong, StructureIsCheckedWhenMade) {
    const std::string good = TinyMidi();
    std::string noTracks = good;
    noTracks[11] = 0; // header counts 0 tracks
    std::string badFormat = good;
    badFormat[9] = 3;
    std::string zeroDivision = good;
    zeroDivision[12] = 0;
    zeroDivision[13] = 0;
    std::string twoTracksOneThere = good;
    twoTracksOneThere[11] = 2;
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t code; // 0: accepted
    } cases[] = {
        {"tiny song", good, 0},
        {"other chunk before the track", good.substr(0, 14) + "XTRA" + std::string("\0\0\0\1", 4) + "z" + good.substr(14), 0},
        {"not a MIDI file", "RIFF" + good.substr(4), audio_result::kBadFormat},
        {"empty", "", audio_result::kBadFormat},
        {"header cut short", good.substr(0, 12), audio_result::kInvalidData},
        {"no tracks", noTracks, audio_result::kInvalidData},
        {"format 3", badFormat, audio_result::kInvalidData},
        {"zero division", zeroDivision, audio_result::kInvalidData},
        {"track cut short", good.substr(0, good.size() - 3), audio_result::kInvalidData},
        {"second track missing", twoTracksOneThere, audio_result::kInvalidData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.code == 0) {
            EXPECT_EQ(MidiSong::FromBytes(Bytes(c.bytes))->Bytes().size(), c.bytes.size());
        } else {
            try {
                MidiSong::FromBytes(Bytes(c.bytes));
                ADD_FAILURE() << "accepted";
            } catch (const AudioError& e) {
                EXPECT_EQ(e.Code(), c.code);
            }
        }
    }
}

TEST(MidiSynth, MissingOrWrongSoundFontFails) {
    TempDir dir;
    TempDir::WriteFile(dir / "not.sf2", "this is no SoundFont");
    struct Case {
        std::string path;
        std::uint32_t code;
    } cases[] = {{dir / "missing.sf2", audio_result::kFileNotFound}, {dir / "not.sf2", audio_result::kNotSoundFont}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            MidiSynth synth(c.path);
            ADD_FAILURE() << "made";
        } catch (const AudioError& e) {
            EXPECT_EQ(e.Code(), c.code);
        }
    }
}

class MidiRender : public testing::Test {
protected:
    std::shared_ptr<MidiSynth> synth_ = std::make_shared<MidiSynth>(MidiSynth::kDefaultSoundFont);
    Mixer mixer_;
};

TEST_F(MidiRender, TinySongIsNotSilentAndEndsByItself) {
    mixer_.Play(1, Song(synth_, TinyMidi()), Mixer::Start::Primary, 0);
    EXPECT_GT(Peak(RenderLeft(mixer_, Mixer::kRate / 2)), 1000);
    EXPECT_EQ(mixer_.ActiveVoices(), 1);
    // The song is half a second; its notes fade and the player reports its end a few seconds later.
    RenderLeft(mixer_, Mixer::kRate * 6);
    EXPECT_EQ(mixer_.ActiveVoices(), 0);
    EXPECT_EQ(Peak(RenderLeft(mixer_, 1024)), 0);
}

TEST_F(MidiRender, EndlessSongKeepsPlayingUntilStopped) {
    mixer_.Play(1, Song(synth_, TinyMidi()), Mixer::Start::Primary, Mixer::kEndless);
    RenderLeft(mixer_, Mixer::kRate * 3);
    EXPECT_GT(Peak(RenderLeft(mixer_, Mixer::kRate)), 1000);
    mixer_.Stop(1);
    EXPECT_EQ(Peak(RenderLeft(mixer_, 1024)), 0);
    EXPECT_EQ(mixer_.ActiveVoices(), 0);
}

TEST_F(MidiRender, SecondSongOnTheSynthesiserEndsTheFirst) {
    mixer_.Play(1, Song(synth_, TinyMidi()), Mixer::Start::Overlay, Mixer::kEndless);
    RenderLeft(mixer_, 4096);
    mixer_.Play(2, Song(synth_, TinyMidi()), Mixer::Start::Overlay, 0);
    RenderLeft(mixer_, 4096);
    EXPECT_EQ(mixer_.ActiveVoices(), 1);
    RenderLeft(mixer_, Mixer::kRate * 6);
    EXPECT_EQ(mixer_.ActiveVoices(), 0); // the one that remained was the song played once
}

TEST_F(MidiRender, DamagedEventsPlaySilently) {
    // A sound structure around a track of nonsense: FluidSynth refuses it when it plays.
    const std::string track = std::string("\xFF\xFF\xFF\xFF\x7F\x01\x02", 7);
    const std::string bytes = "MThd" + std::string("\0\0\0\6\0\0\0\1\1\xE0", 10) + "MTrk" +
                              std::string("\0\0\0\7", 4) + track;
    mixer_.Play(1, Song(synth_, bytes), Mixer::Start::Primary, 0);
    EXPECT_EQ(Peak(RenderLeft(mixer_, Mixer::kRate)), 0);
    RenderLeft(mixer_, Mixer::kRate);
    EXPECT_EQ(mixer_.ActiveVoices(), 0);
}

} // namespace
