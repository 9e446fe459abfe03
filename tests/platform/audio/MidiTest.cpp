// MIDI songs: structure checks, and rendering through FluidSynth with Debian's SoundFont.
#include "platform/audio/AudioError.h"
#include "platform/audio/MidiSong.h"
#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"

#include "tests/support/AudioFixtures.h"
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

// Returns the largest distance from zero among the samples, so a loud negative swing counts like a
// positive one. An empty list gives 0, the same answer as silence, so callers must render some
// frames for a 0 to mean anything.
int Peak(const std::vector<int>& values) {
    int peak = 0;
    for (int v : values) {
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

// Parses the bytes and pairs the song with a synthesiser that the caller keeps sharing. Two
// sources made with the same synth therefore compete for it, which the test with two songs relies
// on. Bytes that do not parse throw here, before the mixer is involved.
Mixer::Source SongOn(const std::shared_ptr<MidiSynth>& synth, const std::string& bytes) {
    Mixer::Source source;
    source.song = MidiSong::FromBytes(Bytes(bytes));
    source.synth = synth;
    return source;
}

// A format-0 file around the given track events.
std::string Song(const std::string& events, const std::string& header = std::string("\0\0\0\1\1\xE0", 6)) {
    // The track length is written big-endian, high byte first, as MIDI files require: 14 bytes of
    // events become 0, 0, 0, 14. The default header says format 0, one track and 0x01E0 = 480
    // ticks per quarter note.
    const auto size = static_cast<std::uint32_t>(events.size());
    return "MThd" + std::string("\0\0\0\6", 4) + header + "MTrk" + static_cast<char>(size >> 24) +
           static_cast<char>((size >> 16) & 0xFF) + static_cast<char>((size >> 8) & 0xFF) +
           static_cast<char>(size & 0xFF) + events;
}

TEST(MidiSong, EveryEventIsReadWhenMade) {
    // Delta 0, then the end-of-track meta event with length 0. The explicit count of 4 is needed
    // because the literal holds zero bytes, at which a plain C string would end.
    const std::string eot("\0\xFF\x2F\0", 4);
    const std::string good = TinyMidi();
    std::string twoTracksOneThere = good;
    // Byte 11 is the low byte of the track count: 4 bytes of name, 4 of length and 2 of format
    // come before the two count bytes. The header now promises two tracks while one follows.
    twoTracksOneThere[11] = 2;
    // Bytes that do not begin with the MThd name, the empty input included, are expected to give
    // kBadFormat. Once that name is there, damage further on gives kInvalidData, even when the
    // header itself is cut after 12 bytes. In the running-status row the second and third notes
    // omit the 0x90 status byte and must inherit it.
    struct Case {
        const char* name;
        std::string bytes;
        platform::Result code; // 0: accepted
    } cases[] = {
        {"tiny song", good, 0},
        {"running status", Song(std::string("\0\x90\x3C\x40\x10\x3E\x40\x10\x3C\0", 10) + eot), 0},
        {"tempo, sysex and text",
         Song(std::string("\0\xFF\x51\3\7\xA1\x20\0\xF0\3\x7E\x7F\xF7\0\xFF\1\2hi", 19) + eot), 0},
        {"named chunk before the track",
         good.substr(0, 14) + "XTRA" + std::string("\0\0\0\1", 4) + "z" + good.substr(14), 0},
        {"not a MIDI file", "RIFF" + good.substr(4), audio_result::kBadFormat},
        {"empty", "", audio_result::kBadFormat},
        {"header cut short", good.substr(0, 12), audio_result::kInvalidData},
        {"header of 8 bytes", "MThd" + std::string("\0\0\0\x08\0\0\0\1\1\xE0\0\0", 12) + good.substr(14),
         audio_result::kInvalidData},
        {"no tracks", Song(eot, std::string("\0\0\0\0\1\xE0", 6)), audio_result::kInvalidData},
        {"format 3", Song(eot, std::string("\0\3\0\1\1\xE0", 6)), audio_result::kInvalidData},
        {"zero division", Song(eot, std::string("\0\0\0\1\0\0", 6)), audio_result::kInvalidData},
        {"SMPTE division", Song(eot, std::string("\0\0\0\1\xE7\x28", 6)), audio_result::kInvalidData},
        {"track cut short", good.substr(0, good.size() - 3), audio_result::kInvalidData},
        {"second track missing", twoTracksOneThere, audio_result::kInvalidData},
        {"chunk with no name",
         good.substr(0, 14) + std::string("\x01\x02\x03\x04\0\0\0\0", 8) + good.substr(14),
         audio_result::kInvalidData},
        {"no end of track", Song(std::string("\0\x90\x3C\x40", 4)), audio_result::kInvalidData},
        {"data byte with no status", Song(std::string("\0\x3C\x40", 3) + eot), audio_result::kInvalidData},
        {"delta of five bytes", Song(std::string("\xFF\xFF\xFF\xFF\x7F\x90\x3C\x40", 8) + eot),
         audio_result::kInvalidData},
        {"tempo of two bytes", Song(std::string("\0\xFF\x51\2\7\xA1", 6) + eot), audio_result::kInvalidData},
        {"meta longer than the track", Song(std::string("\0\xFF\1\x7F", 4) + eot),
         audio_result::kInvalidData},
        {"real-time byte", Song(std::string("\0\xF8", 2) + eot), audio_result::kInvalidData},
        {"note cut by the track's end", Song(std::string("\0\x90\x3C", 3)), audio_result::kInvalidData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.code == 0) {
            // An accepted song keeps its bytes whole, so a chunk that is skipped, such as XTRA,
            // still counts towards the size.
            EXPECT_EQ(MidiSong::FromBytes(Bytes(c.bytes))->Bytes().size(), c.bytes.size());
            if (c.bytes == good) {
                EXPECT_EQ(MidiSong::FromBytes(Bytes(c.bytes))->Ticks(), 480u);
            }
        } else {
            // Parsing has to throw while the song is being made, not later during playback.
            // ADD_FAILURE records a song that got through, and does not throw, so the catch below
            // sees nothing but the parser's own errors.
            try {
                MidiSong::FromBytes(Bytes(c.bytes));
                ADD_FAILURE() << "accepted";
            } catch (const AudioError& e) {
                EXPECT_EQ(e.Code(), c.code);
            }
        }
    }
}

// The two failures must stay distinguishable by code: a path with no file behind it, and a file
// that exists but holds something else.
TEST(MidiSynth, MissingOrWrongSoundFontFails) {
    TempDir dir;
    TempDir::WriteFile(dir / "not.sf2", "this is no SoundFont");
    struct Case {
        std::string path;
        platform::Result code;
    } cases[] = {{dir / "missing.sf2", audio_result::kFileNotFound},
                 {dir / "not.sf2", audio_result::kNotSoundFont}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            // Construction itself must load the SoundFont and throw, so a synthesiser that exists
            // can be handed to a mixer without a further check.
            MidiSynth synth(c.path);
            ADD_FAILURE() << "made";
        } catch (const AudioError& e) {
            EXPECT_EQ(e.Code(), c.code);
        }
    }
}

// GoogleTest builds a new fixture for each test, so no song, voice or fading note carries over
// from one test to the next.
class MidiRender : public testing::Test {
protected:
    // Loading happens while the fixture is constructed; if the default SoundFont cannot be loaded,
    // the exception fails the test before its body runs. Being declared before the mixer, this
    // reference is also released after the mixer is gone.
    std::shared_ptr<MidiSynth> synth_ = std::make_shared<MidiSynth>(MidiSynth::kDefaultSoundFont);
    Mixer mixer_;
};

TEST_F(MidiRender, TinySongIsNotSilentAndEndsByItself) {
    mixer_.Play(1, SongOn(synth_, TinyMidi()), Mixer::Start::Primary, 0);
    // Half a second covers the song's whole length. A peak above 1000 of 32767 asks for a clearly
    // audible signal, not just a stray low-level sample.
    EXPECT_GT(Peak(RenderLeft(mixer_, Mixer::kRate / 2)), 1000);
    // The last event has passed, yet the voice must still count as active, because cutting it here
    // would chop off the fading notes.
    EXPECT_EQ(mixer_.ActiveVoices(), 1);
    // The song is half a second; its notes fade and the player reports its end a few seconds later.
    RenderLeft(mixer_, Mixer::kRate * 6);
    EXPECT_EQ(mixer_.ActiveVoices(), 0);
    EXPECT_EQ(Peak(RenderLeft(mixer_, 1024)), 0);
}

TEST_F(MidiRender, EndlessSongKeepsPlayingUntilStopped) {
    mixer_.Play(1, SongOn(synth_, TinyMidi()), Mixer::Start::Primary, Mixer::kEndless);
    // Three seconds are about six passes of the half-second song. They are thrown away, so the
    // loud second that follows has to come from repeats and not from the first pass.
    RenderLeft(mixer_, Mixer::kRate * 3);
    EXPECT_GT(Peak(RenderLeft(mixer_, Mixer::kRate)), 1000);
    mixer_.Stop(1);
    // The stop must silence notes that were sounding at that moment, with no fade left over in the
    // next block.
    EXPECT_EQ(Peak(RenderLeft(mixer_, 1024)), 0);
    EXPECT_EQ(mixer_.ActiveVoices(), 0);
}

TEST_F(MidiRender, SecondSongOnTheSynthesiserEndsTheFirst) {
    // Both songs start as overlays under different tags, so neither the primary rule nor a shared
    // tag can end the first one. What they have in common is the synthesiser.
    mixer_.Play(1, SongOn(synth_, TinyMidi()), Mixer::Start::Overlay, Mixer::kEndless);
    RenderLeft(mixer_, 4096);
    mixer_.Play(2, SongOn(synth_, TinyMidi()), Mixer::Start::Overlay, 0);
    RenderLeft(mixer_, 4096);
    // Without the takeover there would be two voices here, the endless first song and the new one.
    EXPECT_EQ(mixer_.ActiveVoices(), 1);
    RenderLeft(mixer_, Mixer::kRate * 6);
    EXPECT_EQ(mixer_.ActiveVoices(), 0); // the one that remained was the song played once
}

TEST_F(MidiRender, SongWithoutNotesRepeatsInSilence) {
    // Only a tempo and the end: it repeats endlessly without a sound and without stalling a render.
    mixer_.Play(1, SongOn(synth_, Song(std::string("\0\xFF\x51\3\7\xA1\x20\x60\xFF\x2F\0", 11))),
                Mixer::Start::Primary, Mixer::kEndless);
    // The end event has delta 0x60 = 96 ticks. At 480 ticks per quarter and the tempo 0x07A120 =
    // 500000 microseconds, one pass lasts 0.1 seconds, so these two seconds hold about twenty
    // passes.
    EXPECT_EQ(Peak(RenderLeft(mixer_, Mixer::kRate * 2)), 0);
    EXPECT_EQ(mixer_.ActiveVoices(), 1);
    mixer_.Stop(1);
    RenderLeft(mixer_, 16);
    EXPECT_EQ(mixer_.ActiveVoices(), 0);
    // A song whose events all fall at its start plays once, however often it was asked to repeat.
    mixer_.Play(1, SongOn(synth_, Song(std::string("\0\xFF\x2F\0", 4))), Mixer::Start::Primary,
                Mixer::kEndless);
    // One pass of this song takes zero ticks, so repeating it would never move time forward. The
    // voice has to end despite kEndless.
    RenderLeft(mixer_, Mixer::kRate * 4);
    EXPECT_EQ(mixer_.ActiveVoices(), 0);
}

} // namespace
