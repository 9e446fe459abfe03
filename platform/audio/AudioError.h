// The failure of an audio platform call: a result code (the numbers the device parts report) and a cause.
#pragma once

#include "platform/ResultCode.h"
#include "platform/myexception.h"

#include <string>

namespace platform {

// The result codes the audio layer reports, from the one table of result codes.
namespace audio_result {
constexpr Result kFail = E_FAIL;                              // the library refused the call
constexpr Result kOutOfMemory = E_OUTOFMEMORY;                // no memory for the sound
constexpr Result kFileNotFound = DMUS_E_LOADER_FAILEDOPEN;    // the file cannot be opened
constexpr Result kBadFormat = DMUS_E_UNSUPPORTED_STREAM;      // not a sound file we read
constexpr Result kInvalidData = DMUS_E_INVALIDFILE;           // a damaged file
constexpr Result kWaveFormat = DMUS_E_WAVEFORMATNOTSUPPORTED; // WAVE samples that are not integer PCM
constexpr Result kNotSoundFont = DMUS_E_NOTADLSCOL;           // the SoundFont is refused
constexpr Result kUnsupportedWave = DSERR_BADFORMAT;          // a PCM layout the mixer cannot play
constexpr Result kNoDriver = DSERR_NODRIVER;                  // no output could be opened at all
} // namespace audio_result

// Thrown by the audio layer; what() is a readable cause for the log, Code() the result code.
class AudioError final : public myexception {
public:
    AudioError(Result code, std::u16string cause) : myexception(std::move(cause)), code_(code) {}
    Result Code() const { return code_; }

private:
    Result code_;
};

} // namespace platform
