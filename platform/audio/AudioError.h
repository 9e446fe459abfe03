// The failure of an audio platform call: a result code (the numbers the device parts report) and a cause.
#pragma once

#include "common/foundation/myexception.h"

#include <cstdint>
#include <string>

namespace platform {

// Result codes the audio layer reports; the device parts name them through the error-name table.
namespace audio_result {
constexpr std::uint32_t kFail = 0x80004005;            // E_FAIL: the library refused the call
constexpr std::uint32_t kOutOfMemory = 0x8007000E;     // E_OUTOFMEMORY
constexpr std::uint32_t kFileNotFound = 0x88781182;    // DMUS_E_LOADER_FAILEDOPEN: the file cannot be opened
constexpr std::uint32_t kBadFormat = 0x88781150;       // DMUS_E_UNSUPPORTED_STREAM: not a sound file we read
constexpr std::uint32_t kInvalidData = 0x88781200;     // DMUS_E_INVALIDFILE: a damaged file
constexpr std::uint32_t kWaveFormat = 0x8878113C;      // DMUS_E_WAVEFORMATNOTSUPPORTED: WAVE samples not integer PCM
constexpr std::uint32_t kNotSoundFont = 0x88781108;    // DMUS_E_NOTADLSCOL: the instrument collection is refused
constexpr std::uint32_t kUnsupportedWave = 0x88780064; // DSERR_BADFORMAT: a PCM layout the mixer cannot play
constexpr std::uint32_t kNoDriver = 0x88780078;        // DSERR_NODRIVER: no output could be opened at all
} // namespace audio_result

// Thrown by the audio layer; what() is a readable cause for the log, Code() the result code.
class AudioError final : public myexception {
public:
    AudioError(std::uint32_t code, std::u16string cause) : myexception(std::move(cause)), code_(code) {}
    std::uint32_t Code() const { return code_; }

private:
    std::uint32_t code_;
};

} // namespace platform
