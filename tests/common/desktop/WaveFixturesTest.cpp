// One table of WAVE files read by both WAVE readers: the sound reader and the segment loader's parser.
#include "common/desktop/Sound.h"
#include "common/desktop/SoundReaderWAVE.h"
#include "common/foundation/exec_error.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/WaveFile.h"

#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace audio_fixtures;
namespace audio_result = platform::audio_result;

// How a read by SoundReaderWAVE ended: NotSupported stands for Sound::not_support and ExecError
// for exec_error. In the table, ExecError belongs to the files whose data chunk claims more bytes
// than the file has; the other refused files are NotSupported.
enum class Outcome { Loaded, NotSupported, ExecError };

// One row serves both readers. The layout and samples are compared for the sound reader when it
// loads the file, and for the segment parser when Parse returns without throwing.
struct WaveCase {
    const char* name;
    std::string bytes;
    Outcome sound;                // what SoundReaderWAVE does
    int channels, rate, bits;     // when loaded
    std::string samples;          // when loaded
    platform::Result segmentCode; // WaveFile::Parse: 0 when it takes the file, else its result code
};

std::vector<WaveCase> Cases() {
    const std::string mono8 = "\x10\x80\xF0\x7F";
    const std::string stereo16 = Pcm16({100, -100, 200, -200});
    // Five bytes make the chunk odd, so a pad byte follows in the file. It must not show up among
    // the samples, which stay five.
    const std::string odd8 = "\x01\x02\x03\x04\x05";
    // A list with chunks nested inside it, one of them with an odd size of 3. A reader has to step
    // over the whole list by its outer size to reach the chunk behind it.
    const std::string info = Chunk("LIST", "INFO" + Chunk("INAM", "bell") + Chunk("ICMT", "odd"));
    const std::string fmt16 = Chunk("fmt ", Format(1, 22050, 16));
    const std::string pcm = Pcm16({1, 2, 3});
    // In the extensible form the real format tag sits in the subformat at the end, here Le16(1).
    // The 22 counts the bytes after itself: 2 + 4 + 2 + 14. The literal starts with a zero byte,
    // so without the length 14 the string would be empty.
    std::string extensible = Format(2, 48000, 24, 0xFFFE) + Le16(22) + Le16(24) + Le32(3) + Le16(1) +
                             std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // The segment parser gives kBadFormat when the outer RIFF/WAVE form is wrong, kInvalidData
    // when a chunk is missing, short or cut off, and kWaveFormat for the float tag, the one row
    // that only the sound reader accepts. In the row near 4 GiB the samples start at byte 12 + 24
    // + 8 = 44, and 44 + 0xFFFFFFF0 wraps to 28 in 32 bits, which would look like a position
    // inside the file; the size must be compared without that sum.
    return {
        {"1 channel, 8 bits", Wave(1, 11025, 8, mono8), Outcome::Loaded, 1, 11025, 8, mono8, 0},
        {"2 channels, 16 bits", Wave(2, 44100, 16, stereo16), Outcome::Loaded, 2, 44100, 16, stereo16, 0},
        {"odd data size with its pad byte", Wave(1, 8000, 8, odd8), Outcome::Loaded, 1, 8000, 8, odd8, 0},
        {"odd chunk before fmt and data",
         Riff("WAVE", Chunk("junk", "abc") + fmt16 + Chunk("pad ", "x") + Chunk("data", pcm)),
         Outcome::Loaded, 1, 22050, 16, pcm, 0},
        {"LIST chunk before data", Riff("WAVE", fmt16 + info + Chunk("data", pcm)), Outcome::Loaded, 1, 22050,
         16, pcm, 0},
        {"LIST chunk before fmt", Riff("WAVE", info + fmt16 + Chunk("data", pcm)), Outcome::Loaded, 1, 22050,
         16, pcm, 0},
        {"extensible 24-bit PCM", Riff("WAVE", Chunk("fmt ", extensible) + Chunk("data", "\1\2\3\4\5\6")),
         Outcome::Loaded, 2, 48000, 24, "\1\2\3\4\5\6", 0},
        {"float samples (the sound reader does not check the tag)",
         Riff("WAVE", Chunk("fmt ", Format(1, 8000, 32, 3)) + Chunk("data", std::string(4, '\0'))),
         Outcome::Loaded, 1, 8000, 32, std::string("\0\0\0\0", 4), audio_result::kWaveFormat},
        {"empty data", Wave(1, 8000, 8, ""), Outcome::Loaded, 1, 8000, 8, "", 0},
        {"missing data chunk", Riff("WAVE", fmt16 + info), Outcome::NotSupported, 0, 0, 0, "",
         audio_result::kInvalidData},
        {"missing fmt chunk", Riff("WAVE", Chunk("data", pcm)), Outcome::NotSupported, 0, 0, 0, "",
         audio_result::kInvalidData},
        {"data before fmt is still found", Riff("WAVE", Chunk("data", pcm) + fmt16), Outcome::Loaded, 1,
         22050, 16, pcm, 0},
        {"short fmt chunk (14 bytes, no bits per sample)",
         Riff("WAVE", Chunk("fmt ", Format(1, 8000, 8).substr(0, 14)) + Chunk("data", "ab")),
         Outcome::NotSupported, 0, 0, 0, "", audio_result::kInvalidData},
        {"fmt chunk cut off by the end of the file", Riff("WAVE", "fmt " + Le32(16) + "\1\0\1\0"),
         Outcome::NotSupported, 0, 0, 0, "", audio_result::kInvalidData},
        {"data cut short", Riff("WAVE", fmt16 + "data" + Le32(100) + "abcd"), Outcome::ExecError, 0, 0, 0, "",
         audio_result::kInvalidData},
        {"data size near 4 GiB", Riff("WAVE", fmt16 + "data" + Le32(0xFFFFFFF0) + "ab"), Outcome::ExecError,
         0, 0, 0, "", audio_result::kInvalidData},
        {"RIFF of another form", Riff("AVI ", fmt16 + Chunk("data", pcm)), Outcome::NotSupported, 0, 0, 0, "",
         audio_result::kBadFormat},
        {"not RIFF at all", "ID3\x03 this is an MP3 file, not a WAVE one", Outcome::NotSupported, 0, 0, 0, "",
         audio_result::kBadFormat},
        {"big-endian RIFX", "RIFX" + Wave(1, 8000, 8, "ab").substr(4), Outcome::NotSupported, 0, 0, 0, "",
         audio_result::kBadFormat},
        {"empty file", "", Outcome::NotSupported, 0, 0, 0, "", audio_result::kBadFormat},
    };
}

TEST(WaveFixtures, BothReadersOnEveryFile) {
    for (const WaveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        Sound sound;
        std::istringstream stream(c.bytes);
        SoundReaderWAVE reader;
        // Stays Loaded unless one of the handlers below changes it, so a read that returns
        // normally counts as a success.
        Outcome outcome = Outcome::Loaded;
        try {
            reader.Read(sound, stream);
        } catch (const Sound::not_support& e) {
            outcome = Outcome::NotSupported;
            EXPECT_EQ(std::u16string(e.what()), u"Not supported.");
        } catch (const exec_error& e) {
            outcome = Outcome::ExecError;
            EXPECT_EQ(std::u16string(e.what()), u"Exec Error.");
        }
        EXPECT_EQ(outcome, c.sound);
        if (outcome == Outcome::Loaded) {
            ASSERT_TRUE(sound.IsLoaded());
            const Sound::Header& h = *sound.GetHeader();
            // The tag is 1 for every loaded row, the float file with tag 3 and the extensible one
            // with 0xFFFE included: the sound's header does not repeat the file's tag.
            EXPECT_EQ(h.formatTag, 1);
            EXPECT_EQ(h.channels, c.channels);
            EXPECT_EQ(h.sampleRate, static_cast<std::uint32_t>(c.rate));
            EXPECT_EQ(h.bitsPerSample, c.bits);
            // For the 24-bit stereo row this is 2 * 24 / 8 = 6, and the rate below 48000 * 6 =
            // 288000.
            EXPECT_EQ(h.blockAlign, c.channels * c.bits / 8);
            EXPECT_EQ(h.bytesPerSecond, static_cast<std::uint32_t>(c.rate * h.blockAlign));
            // The explicit size keeps zero bytes in the comparison. In the empty data row it is 0,
            // and the sound still counts as loaded.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.GetSamples()), sound.GetDataSize()),
                      c.samples);
        } else {
            EXPECT_FALSE(sound.IsLoaded());
            // A refused file leaves no half-filled header behind, even when its fmt chunk was
            // readable, as in the rows with cut data.
            EXPECT_EQ(sound.GetHeader(), nullptr);
        }

        // 0 means that Parse took the file. If it takes one that the table says it refuses, the
        // code stays 0 and the last comparison reports it.
        platform::Result code = 0;
        try {
            const auto wave = platform::WaveFile::Parse(
                reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
            // Reached only when Parse returns, so refused rows never have their empty layout
            // compared.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(wave.samples), wave.bytes), c.samples);
            EXPECT_EQ(wave.channels, c.channels);
            EXPECT_EQ(wave.rate, c.rate);
            EXPECT_EQ(wave.bits, c.bits);
        } catch (const platform::AudioError& e) {
            code = e.Code();
        }
        EXPECT_EQ(code, c.segmentCode);
    }
}

TEST(WaveFixtures, SoundReadsAgainAfterAFailure) {
    Sound sound;
    // The same reader and sound serve all three reads, so anything left over from a failed one
    // would show in the next.
    SoundReaderWAVE reader;
    // The tag is right, but the file ends before its size and form.
    std::istringstream bad("RIFF");
    EXPECT_THROW(reader.Read(sound, bad), Sound::not_support);
    std::istringstream good(Wave(2, 44100, 16, Pcm16({1, 2})));
    reader.Read(sound, good);
    EXPECT_TRUE(sound.IsLoaded());
    // A later failed read empties the sound that was loaded.
    std::istringstream bad2(Riff("AVI ", ""));
    // Unlike a refused Copy, which keeps what the sound had, a refused read loses the old samples.
    EXPECT_THROW(reader.Read(sound, bad2), Sound::not_support);
    EXPECT_FALSE(sound.IsLoaded());
}

} // namespace
