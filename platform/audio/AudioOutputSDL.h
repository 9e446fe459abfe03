// An SDL2 audio device pulling from the mixer in SDL's callback.
#pragma once

#include "platform/audio/AudioOutput.h"

#include <cstdint>

namespace platform {

// 44.1 kHz, signed 16-bit stereo, in blocks of kBlockFrames (about 11.6 ms, short so that key sounds
// start promptly); SDL converts when the hardware wants another format. One device per object.
class AudioOutputSDL final : public AudioOutput {
public:
    static constexpr std::size_t kBlockFrames = 512;

    // Opens the default device of SDL's driver `driver` (null: the driver SDL_AUDIODRIVER names, else
    // SDL's own order), paused. Throws AudioError (kNoDriver) with SDL's reason when the driver or
    // the device cannot be opened.
    explicit AudioOutputSDL(const char* driver);
    ~AudioOutputSDL() override;

    void Start(Pull pull) override;
    void Close() override;
    std::u16string Name() const override { return name_; }
    std::size_t BlockFrames() const override { return blockFrames_; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    std::size_t blockFrames_ = kBlockFrames;
    std::u16string name_;
    Pull pull_;
};

} // namespace platform
