// No device at all: a thread that pulls from the mixer at the pace of playback and discards the sound.
#include "platform/audio/AudioOutputNull.h"

#include "platform/audio/Mixer.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace platform {

AudioOutputNull::~AudioOutputNull() {
    Close();
}

void AudioOutputNull::Start(Pull pull) {
    thread_ = std::thread([this, pull = std::move(pull)] { Run(pull); });
}

void AudioOutputNull::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void AudioOutputNull::Run(Pull pull) {
    std::vector<std::int16_t> block(kBlockFrames * Mixer::kChannels);
    const auto period = std::chrono::microseconds(kBlockFrames * 1000000 / Mixer::kRate);
    auto next = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!closing_) {
        lock.unlock();
        pull(block.data(), kBlockFrames);
        lock.lock();
        next += period;
        wake_.wait_until(lock, next, [this] { return closing_; });
    }
}

} // namespace platform
