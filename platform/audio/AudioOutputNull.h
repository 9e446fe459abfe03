// No device at all: a thread that pulls from the mixer at the pace of playback and discards the sound.
#pragma once

#include "platform/audio/AudioOutput.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// The last resort when not even SDL's dummy driver opens: sounds still start, run their length and
// end as with a device, so every caller behaves the same; nothing is heard.
class AudioOutputNull final : public AudioOutput {
public:
    static constexpr std::size_t kBlockFrames = 512;

    AudioOutputNull() = default;
    ~AudioOutputNull() override;

    void Start(Pull pull) override;
    void Close() override;
    std::u16string Name() const override { return u"none"; }
    std::size_t BlockFrames() const override { return kBlockFrames; }

private:
    void Run(Pull pull);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool closing_ = false; // guarded by mutex_
    std::thread thread_;
};

} // namespace platform
