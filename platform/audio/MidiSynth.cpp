// FluidSynth with a SoundFont, rendering standard MIDI files into the mixer as one more source.
#include "platform/audio/MidiSynth.h"

#include "platform/LogWriter.h"
#include "platform/Utf8.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/MidiSong.h"
#include "platform/audio/Mixer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

// FluidSynth's own messages go to the program's log instead of the terminal: errors at level 1,
// warnings at level 2, the chatter below that nowhere.
void LogFluid(int level, const char* message, void*) {
    LOG_LINE(level <= FLUID_ERR ? 1 : 2, u"FluidSynth: " + FromUtf8(message));
}

void RouteFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, LogFluid, nullptr);
        fluid_set_log_function(FLUID_ERR, LogFluid, nullptr);
        fluid_set_log_function(FLUID_WARN, LogFluid, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

} // namespace

struct MidiSynth::Fluid {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;

    ~Fluid() {
        if (player != nullptr) {
            delete_fluid_player(player);
        }
        if (synth != nullptr) {
            delete_fluid_synth(synth);
        }
        if (settings != nullptr) {
            delete_fluid_settings(settings);
        }
    }
};

MidiSynth::MidiSynth(const std::string& soundFontPath) : fluid_(std::make_unique<Fluid>()) {
    RouteFluidLog();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(soundFontPath, ec)) {
        throw AudioError(audio_result::kFileNotFound, u"no SoundFont at " + FromUtf8(soundFontPath));
    }
    fluid_->settings = new_fluid_settings();
    if (fluid_->settings == nullptr) {
        throw AudioError(audio_result::kOutOfMemory, u"new_fluid_settings failed");
    }
    fluid_settings_setnum(fluid_->settings, "synth.sample-rate", Mixer::kRate);
    fluid_settings_setint(fluid_->settings, "synth.cpu-cores", 1);
    // Only the render thread calls the synthesiser once it is made, so its internal lock is not needed.
    fluid_settings_setint(fluid_->settings, "synth.threadsafe-api", 0);
    // The player advances by the samples rendered, not by a clock thread of its own.
    fluid_settings_setstr(fluid_->settings, "player.timing-source", "sample");
    fluid_settings_setnum(fluid_->settings, "synth.gain", 0.5);
    fluid_->synth = new_fluid_synth(fluid_->settings);
    if (fluid_->synth == nullptr) {
        throw AudioError(audio_result::kFail, u"new_fluid_synth failed");
    }
    if (fluid_synth_sfload(fluid_->synth, soundFontPath.c_str(), 1) == FLUID_FAILED) {
        throw AudioError(audio_result::kNotSoundFont,
                         u"FluidSynth cannot load the SoundFont " + FromUtf8(soundFontPath));
    }
}

MidiSynth::~MidiSynth() = default;

void MidiSynth::Start(const MidiSong& song, std::uint32_t repeats, bool resetToGeneralMidi,
                      std::uint64_t owner) {
    Stop();
    fluid_settings_setint(fluid_->settings, "player.reset-synth", resetToGeneralMidi ? 1 : 0);
    fluid_player_t* player = new_fluid_player(fluid_->synth);
    if (player == nullptr) {
        return; // plays nothing; the voice ends at its first render
    }
    // A song that takes no time would repeat without end inside one render: it plays once.
    int loops =
        repeats == 0xFFFFFFFFu ? -1 : static_cast<int>(std::min<std::uint64_t>(repeats + 1ull, INT_MAX));
    if (song.Ticks() == 0) {
        loops = 1;
    }
    if (fluid_player_add_mem(player, song.Bytes().data(), song.Bytes().size()) == FLUID_FAILED ||
        fluid_player_set_loop(player, loops) == FLUID_FAILED || fluid_player_play(player) == FLUID_FAILED) {
        delete_fluid_player(player);
        return;
    }
    fluid_->player = player;
    owner_ = owner;
}

void MidiSynth::Stop() {
    if (fluid_->player != nullptr) {
        fluid_player_stop(fluid_->player);
        delete_fluid_player(fluid_->player);
        fluid_->player = nullptr;
    }
    fluid_synth_all_sounds_off(fluid_->synth, -1);
    owner_ = 0;
}

bool MidiSynth::Render(float* left, float* right, int frames) {
    fluid_synth_write_float(fluid_->synth, frames, left, 0, 1, right, 0, 1);
    const bool playing =
        fluid_->player != nullptr && fluid_player_get_status(fluid_->player) == FLUID_PLAYER_PLAYING;
    return playing || fluid_synth_get_active_voice_count(fluid_->synth) > 0;
}

} // namespace platform
