// The eight sound effects: valid 16-bit PCM WAVE files that are short, audible, unclipped, free of
// clicks at their ends, all different, and loaded by the game's audio engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/audio/PcmClip.h"
#include "platform/audio/WaveFile.h"
#include "tests/assets/AssetPaths.h"
#include "tests/assets/WaveCheck.h"
#include "tests/support/TempDir.h"

namespace {

// The sound files the game loads from "wav\", with the longest each may reasonably last in seconds
// (a key click must be over long before the next key).
struct SoundCase {
    const char* file;
    double longest;
};

const SoundCase kSounds[] = {
    {"count.wav", 0.5}, {"start.wav", 1.0}, {"win.wav", 2.5},  {"lose.wav", 2.5},
    {"type.wav", 0.1},  {"ok.wav", 1.0},    {"miss.wav", 0.4}, {"click.wav", 0.2},
};

void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

WaveSound Load(const char* file) {
    return ReadWave(TempDir::ReadFile(AssetPath(std::string("wav/") + file)));
}

} // namespace

TEST(Sounds, EveryEffectIsAShortClean16BitPcmWave) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        const WaveSound sound = Load(c.file);
        EXPECT_EQ(sound.format, 1);
        EXPECT_EQ(sound.bitsPerSample, 16);
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.sampleRate, 44100);
        ASSERT_FALSE(sound.samples.empty());
        const double seconds = static_cast<double>(sound.samples.size()) / sound.sampleRate;
        EXPECT_GE(seconds, 0.02);
        EXPECT_LE(seconds, c.longest);
        int peak = 0;
        for (std::int16_t s : sound.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_GE(peak, 32768 / 5) << "too quiet to hear over the music";
        EXPECT_LT(peak, 32767) << "clipped";
        // Starting or stopping away from zero makes an audible click.
        EXPECT_LE(std::abs(static_cast<int>(sound.samples.front())), 328);
        EXPECT_LE(std::abs(static_cast<int>(sound.samples.back())), 328);
    }
}

TEST(Sounds, GamesAudioEngineLoadsEveryEffect) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        const std::string bytes = TempDir::ReadFile(AssetPath(std::string("wav/") + c.file));
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const platform::WaveFile wave = platform::WaveFile::Parse(data, bytes.size());
        ASSERT_TRUE(platform::PcmClip::IsSupported(wave.channels, wave.rate, wave.bits));
        const auto clip =
            platform::PcmClip::FromBytes(wave.samples, wave.bytes, wave.channels, wave.rate, wave.bits);
        EXPECT_EQ(clip->Frames(), Load(c.file).samples.size());
    }
}

TEST(Sounds, EveryEffectSoundsDifferent) {
    for (std::size_t i = 0; i < std::size(kSounds); ++i) {
        for (std::size_t j = i + 1; j < std::size(kSounds); ++j) {
            EXPECT_NE(Load(kSounds[i].file).samples, Load(kSounds[j].file).samples)
                << kSounds[i].file << " and " << kSounds[j].file;
        }
    }
}

TEST(Sounds, MalformedWaveFilesAreRefused) {
    const std::string good = TempDir::ReadFile(AssetPath("wav/click.wav"));
    ASSERT_NO_THROW(ReadWave(good));
    std::string wrongTag = good;
    wrongTag.replace(8, 4, "AVI ");
    std::string cut = good.substr(0, good.size() - 100);
    // One byte more in the data chunk, with both lengths updated: half a sample.
    ASSERT_EQ(good.compare(36, 4, "data"), 0);
    std::string oddData = good + '\0';
    PutU32(oddData, 4, static_cast<std::uint32_t>(oddData.size() - 8));
    PutU32(oddData, 40, static_cast<std::uint32_t>(oddData.size() - 44));
    const std::string cases[] = {"", good.substr(0, 11), wrongTag, cut, oddData};
    for (const std::string& bytes : cases) {
        EXPECT_THROW(ReadWave(bytes), std::runtime_error) << bytes.size() << " bytes";
    }
}
