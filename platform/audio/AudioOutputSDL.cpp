// An SDL2 audio device pulling from the mixer in SDL's callback.
#include "platform/audio/AudioOutputSDL.h"

#include "platform/Utf8.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <mutex>
#include <string>

namespace platform {

namespace {

// SDL's audio subsystem is process-wide: the first open device initialises it with its driver, the
// last one to close shuts it down.
std::mutex g_sdlMutex;
// Counts the devices that opened successfully. Guarded by g_sdlMutex, like every SDL init and quit
// here.
int g_sdlUsers = 0;

} // namespace

AudioOutputSDL::AudioOutputSDL(const char* driver) {
    std::lock_guard<std::mutex> lock(g_sdlMutex);
    if (g_sdlUsers == 0) {
        if (SDL_AudioInit(driver) != 0) {
            const std::u16string reason = FromUtf8(SDL_GetError());
            throw AudioError(audio_result::kNoDriver, u"SDL_AudioInit: " + reason);
        }
    } else if (driver != nullptr && std::string(driver) != SDL_GetCurrentAudioDriver()) {
        throw AudioError(audio_result::kNoDriver, u"SDL audio already runs on another driver");
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = Mixer::kChannels;
    want.samples = kBlockFrames;
    want.callback = &AudioOutputSDL::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed in the last argument, SDL converts by itself and the callback always
    // gets the format asked for. The device opens paused, so Callback cannot run on a half-built
    // object.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        // The text is copied first because SDL_AudioQuit or another SDL call may replace it.
        const std::u16string reason = FromUtf8(SDL_GetError());
        // A constructor that throws gets no destructor call, so a subsystem initialised just above
        // must be shut down here. With other devices open it stays up.
        if (g_sdlUsers == 0) {
            SDL_AudioQuit();
        }
        throw AudioError(audio_result::kNoDriver, u"SDL_OpenAudioDevice: " + reason);
    }
    ++g_sdlUsers;
    blockFrames_ = have.samples;
    name_ = u"SDL " + FromUtf8(SDL_GetCurrentAudioDriver());
}

AudioOutputSDL::~AudioOutputSDL() {
    Close();
}

void AudioOutputSDL::Start(Pull pull) {
    // The lock keeps the callback from reading pull_ while it is being assigned.
    SDL_LockAudioDevice(device_);
    pull_ = std::move(pull);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void AudioOutputSDL::Close() {
    std::lock_guard<std::mutex> lock(g_sdlMutex);
    // A second Close, such as the destructor's after an explicit one, must not lower the user
    // count again.
    if (device_ == 0) {
        return;
    }
    SDL_CloseAudioDevice(device_); // returns once the callback thread has ended
    device_ = 0;
    if (--g_sdlUsers == 0) {
        SDL_AudioQuit();
    }
}

void AudioOutputSDL::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* output = static_cast<AudioOutputSDL*>(self);
    // A stereo frame takes 4 bytes, so 2048 bytes make 512 frames.
    const std::size_t frames = static_cast<std::size_t>(bytes) / (sizeof(std::int16_t) * Mixer::kChannels);
    if (output->pull_) {
        output->pull_(reinterpret_cast<std::int16_t*>(stream), frames);
    } else {
        SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
    }
}

} // namespace platform
