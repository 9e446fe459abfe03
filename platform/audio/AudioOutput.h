// The audio output device interface: something that pulls 44.1 kHz 16-bit stereo from the mixer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class AudioOutput {
public:
    // Fills `frames` interleaved stereo frames; called on the device's own thread.
    using Pull = std::function<void(std::int16_t* out, std::size_t frames)>;

    virtual ~AudioOutput() = default;

    // Starts calling `pull`, one block after another at the pace of playback, until Close. Called
    // once, on the owner's thread.
    virtual void Start(Pull pull) = 0;
    // Stops pulling; once it returns `pull` is not running and is never called again. Idempotent.
    virtual void Close() = 0;
    // Which output this is, for the log ("SDL pulseaudio", "SDL dummy", "none").
    virtual std::u16string Name() const = 0;
    // Frames per block that the device asks for.
    virtual std::size_t BlockFrames() const = 0;
};

} // namespace platform
