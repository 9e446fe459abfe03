// The audio part of an application: music segments and sound buffers on the platform audio engine.
#include "common/framework/DirectAudio.h"

#include "common/desktop/Sound.h"
#include "common/foundation/CommonMessage.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/file_error.h"
#include "platform/LogWriter.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/MidiSong.h"
#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/PcmClip.h"
#include "platform/audio/WaveFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

namespace {

using platform::Mixer;

// A file's whole content; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes) {
    std::error_code ec;
    // The error_code form makes a missing or unreachable path return false instead of throwing,
    // and directories are refused here too. An empty regular file passes and gives true with no
    // bytes, so the callers' parsers must deal with size 0.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The text after the last "." of the whole path, in lower case ("" when there is none).
std::u16string LowerExtension(const std::u16string& path) {
    // The search covers the whole path, not just the file name: "SONG.MID" gives "mid", while
    // "music.v2/title" gives "v2/title", which matches no extension the caller compares with.
    const auto dot = path.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string() : ToLower(path.substr(dot + 1));
}

// A sound buffer that cannot be made (message 119) or filled (124), logged as a line of the
// caller's place.
[[noreturn]] void
FailBufferCreation(const platform::SourceLocation& where = platform::SourceLocation::current()) {
    LogAndThrow(u"DirectSound: DIRECTSOUNDBUFFER の作成に失敗しました。",
                DirectX::exec_error(GetCommonMessage(119)), kLogFailure, where);
}
[[noreturn]] void
FailBufferFill(const platform::SourceLocation& where = platform::SourceLocation::current()) {
    LogAndThrow(u"DirectSound: バッファの初期化に失敗しました。", DirectX::exec_error(GetCommonMessage(124)),
                kLogFailure, where);
}

} // namespace

DirectAudio::DirectAudio() = default;

DirectAudio::DirectAudio(std::shared_ptr<platform::AudioEngine> engine) : engineChoice_(std::move(engine)) {}

DirectAudio::~DirectAudio() {
    // Not through the table: a derived part is already gone. Voices keep what they play alive, so
    // stopping them later is safe; they are stopped here so that nothing of this part sounds on.
    for (const auto& segment : segments_) {
        // Each segment holds its own reference to its engine, so this works even when performance_
        // is already empty. No lock is taken: no other thread may use this object while it is
        // destroyed.
        segment->engine_->GetMixer().Stop(segment->tag_);
    }
    for (const auto& buffer : soundBuffers_) {
        buffer->engine_->GetMixer().Stop(buffer->tag_);
    }
}

void DirectAudio::Init(const DirectXConfig& config) {
    LOG_LINE(kLogStep, u"DirectAudio: DirectAudio 初期化開始");
    ConfigRecord<DirectAudioConfig>(config, u"DirectAudio");
    Create();
    LOG_LINE(kLogStep, u"DirectAudio: DirectAudio 初期化終了");
}

void DirectAudio::Release() {
    LOG_LINE(kLogStep, u"DirectAudio: DirectAudio 解放開始");
    Destroy();
    LOG_LINE(kLogStep, u"DirectAudio: DirectAudio 解放終了");
}

// The music side is complete, with its segments loaded, before the sound side opens. If a later
// step throws, what the earlier steps made stays in the members until Destroy or the destructor.
void DirectAudio::Create() {
    CreateDirectMusic();
    LoadSegments();
    CreateDirectSound();
    LoadSoundBuffers();
}

void DirectAudio::Destroy() {
    ReleaseDirectMusic();
    ReleaseDirectSound();
}

std::shared_ptr<platform::AudioEngine> DirectAudio::Engine() {
    return engineChoice_ ? engineChoice_ : platform::AudioEngine::Shared();
}

void DirectAudio::CreateDirectMusic() {
    try {
        // Both sides get their engine through Engine(), so one given to the constructor serves
        // music and sound alike. Running out of memory is turned into the init_error that callers
        // of Create expect; other exceptions pass through unchanged.
        performance_ = Engine();
    } catch (const std::bad_alloc&) {
        FailCall<init_error>(u"DirectAudio: CoCreateInstance(CLSID_DirectMusicPerformance) に失敗", 118,
                             u"CoCreateInstance DirectMusicPerformance", platform::E_OUTOFMEMORY);
    }
    loader_ = std::make_unique<std::filesystem::path>();
    std::error_code ec;
    // The directory is taken once, so a later change of the current directory does not move the
    // base of relative segment paths. With the error_code form a failure ends as init_error and
    // not as a filesystem exception.
    std::filesystem::path directory = std::filesystem::current_path(ec);
    if (ec) {
        FailCall<init_error>(u"DirectAudio: SetSearchDirectory に失敗", 118, u"SetSearchDirectory",
                             platform::E_FAIL);
    }
    *loader_ = std::move(directory);
}

void DirectAudio::LoadSegments() {}

void DirectAudio::FailLoad(const std::u16string& call, unsigned int message, platform::Result result,
                           LogLevel logLevel, const platform::SourceLocation& where) {
    LogAndThrow(u"DirectAudio: " + call + u" に失敗[0x" + ResultHex(result) + u"]",
                file_error(FailureText(message, call, result)), logLevel, where);
}

DirectAudio::Segment* DirectAudio::LoadSegment(const std::u16string& path) {
    // Both members are set by CreateDirectMusic and cleared by ReleaseDirectMusic, so a load
    // outside that span ends as a file_error, the same type as for an unreadable file.
    if (!performance_ || !loader_) {
        FailLoad(u"LoadObjectFromFile", 120, platform::CO_E_NOTINITIALIZED, kLogStep);
    }
    auto segment = std::make_unique<Segment>();
    segment->tag_ = Mixer::NewTag();
    segment->engine_ = performance_;
    std::filesystem::path file(ToSystemPath(path));
    if (file.is_relative()) {
        file = *loader_ / file;
    }
    try {
        std::vector<unsigned char> bytes;
        if (!ReadWholeFile(file, bytes)) {
            // Thrown to reach the handler below, so that a file that cannot be read and one that
            // cannot be parsed take the same path to FailLoad.
            throw platform::AudioError(platform::audio_result::kFileNotFound, u"cannot open the file");
        }
        // The content alone picks the decoder: a MIDI file named "a.wav" still becomes a song.
        // Exactly one of song_ and clip_ is filled, and whatever does not look like MIDI must
        // parse as WAVE.
        if (platform::MidiSong::LooksLikeMidi(bytes.data(), bytes.size())) {
            segment->song_ = platform::MidiSong::FromBytes(std::move(bytes));
        } else {
            const auto wave = platform::WaveFile::Parse(bytes.data(), bytes.size());
            segment->clip_ =
                platform::PcmClip::FromBytes(wave.samples, wave.bytes, wave.channels, wave.rate, wave.bits);
        }
    } catch (const platform::AudioError& e) {
        // This line carries the path and the detailed reason, since the one FailLoad writes names
        // only the call and its code.
        LOG_LINE(kLogStep, u"DirectAudio: " + path + u": " + e.what());
        FailLoad(u"LoadObjectFromFile", 120, static_cast<platform::Result>(e.Code()), kLogStep);
    } catch (const std::bad_alloc&) {
        FailLoad(u"LoadObjectFromFile", 120, platform::E_OUTOFMEMORY, kLogStep);
    }
    // Here the name does count: a MIDI file with another extension plays too, but without the
    // reset to General MIDI that PlaySegment asks for when this is true.
    segment->standardMidi_ = LowerExtension(path) == u"mid";
    // Preparing a song is loading the synthesiser's instruments. Without them the song cannot sound:
    // that is a file the game skips, as it skips a missing one, not a failure of the whole start.
    if (segment->song_) {
        try {
            // A throw from here on drops the local segment, which is not yet in segments_, so a
            // failed load leaves the list as it was.
            segment->synth_ = performance_->GetMidiSynth();
        } catch (const platform::AudioError& e) {
            LOG_LINE(kLogFailure, u"DirectAudio: " + std::u16string(e.what()));
            FailLoad(u"Download", 121, static_cast<platform::Result>(e.Code()), kLogFailure);
        } catch (const std::bad_alloc&) {
            FailLoad(u"Download", 121, platform::E_OUTOFMEMORY, kLogFailure);
        }
    }
    // Held only for the list, not during the slow file work above. The vector stores pointers, so
    // the returned address stays valid when later loads make it grow.
    std::lock_guard<std::mutex> lock(listMutex_);
    segments_.push_back(std::move(segment));
    return segments_.back().get();
}

void DirectAudio::PlaySegment(Segment* segment, bool loop) {
    if (segment == nullptr) {
        return;
    }
    // The source holds shared references to the clip, song and synthesiser, so the mixer can keep
    // its own hold on what it plays after the segment is freed.
    Mixer::Source source;
    source.clip = segment->clip_;
    source.song = segment->song_;
    source.synth = segment->synth_;
    source.resetToGeneralMidi = segment->standardMidi_;
    if (loop) {
        // The whole segment loops, endlessly, and keeps that setting for later plays.
        segment->repeats_.store(Mixer::kEndless);
        segment->engine_->GetMixer().Play(segment->tag_, std::move(source), Mixer::Start::Primary,
                                          Mixer::kEndless);
    } else {
        // A segment never looped has 0 repeats and plays once. After one looped play the stored
        // value is kEndless, so this branch then overlays it without end until StopSegment.
        segment->engine_->GetMixer().Play(segment->tag_, std::move(source), Mixer::Start::Overlay,
                                          segment->repeats_.load());
    }
}

void DirectAudio::StopSegment(Segment* segment) {
    if (segment == nullptr) {
        return;
    }
    segment->engine_->GetMixer().Stop(segment->tag_);
}

void DirectAudio::FreeSegments() {
    if (!performance_) {
        return;
    }
    // The list is emptied under the lock, but the voices are stopped after it is given up, so the
    // mixer is never called with listMutex_ held. The segments themselves die at the end of the
    // function, after every stop.
    std::vector<std::unique_ptr<Segment>> segments;
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        segments.swap(segments_);
    }
    for (const auto& segment : segments) {
        segment->engine_->GetMixer().Stop(segment->tag_);
    }
}

// FreeSegments must come first: it returns at once when performance_ is empty, so resetting that
// earlier would leave the segments in the list and still sounding.
void DirectAudio::ReleaseDirectMusic() {
    FreeSegments();
    loader_.reset();
    performance_.reset();
}

void DirectAudio::CreateDirectSound() {
    try {
        directSound_ = Engine();
    } catch (const std::bad_alloc&) {
        LogAndThrow(u"DirectSound: DirectSoundCreate8 に失敗", init_error(GetCommonMessage(119)));
    }
}

void DirectAudio::LoadSoundBuffers() {}

DirectAudio::SoundBuffer* DirectAudio::CreateSoundBuffer(int bytes, int channels, int samplesPerSecond,
                                                         int bitsPerSample) {
    auto buffer = std::make_unique<SoundBuffer>();
    WaveFormat& format = buffer->description_.format;
    format.channels = static_cast<std::uint16_t>(channels);
    format.samplesPerSecond = static_cast<std::uint32_t>(samplesPerSecond);
    format.bitsPerSample = static_cast<std::uint16_t>(bitsPerSample);
    // Bytes per frame: 2 channels of 16 bits give 4, and at 22050 frames per second the average
    // becomes 88200 bytes per second. The record is filled before the check below, but a refused
    // layout never leaves this function.
    format.blockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
    format.averageBytesPerSecond = format.samplesPerSecond * format.blockAlign;
    buffer->description_.bufferBytes = static_cast<std::uint32_t>(bytes);
    // The check uses the int arguments and not the narrowed fields of the record: 65537 channels
    // would be stored as 1 there, but are tested here as 65537. A negative byte count fails the
    // lower bound.
    const bool valid = directSound_ && bytes >= 4 && bytes <= 0x0FFFFFFF &&
                       platform::PcmClip::IsSupported(channels, samplesPerSecond, bitsPerSample);
    if (!valid) {
        FailBufferCreation();
    }
    try {
        // Silence: the middle value for unsigned 8-bit samples, zero for the signed widths.
        buffer->bytes_.assign(static_cast<std::size_t>(bytes), bitsPerSample == 8 ? 0x80 : 0x00);
        // The clip exists from the start, so a buffer played before its first fill has silence to
        // play.
        buffer->clip_ = platform::PcmClip::FromBytes(buffer->bytes_.data(), buffer->bytes_.size(), channels,
                                                     samplesPerSecond, bitsPerSample);
    } catch (const std::bad_alloc&) {
        FailBufferCreation();
    }
    buffer->tag_ = Mixer::NewTag();
    buffer->engine_ = directSound_;
    buffer->frequency_ = format.samplesPerSecond;
    // The buffer is complete before it enters the list, so another thread that takes the lock
    // finds no half-made entry.
    std::lock_guard<std::mutex> lock(listMutex_);
    soundBuffers_.push_back(std::move(buffer));
    return soundBuffers_.back().get();
}

long DirectAudio::FillSoundBuffer(SoundBuffer* buffer, const Sound& sound) {
    const std::uint32_t size = sound.GetDataSize();
    const unsigned char* samples = sound.GetSamples();
    // The size test guards the memcpy below, whose target is exactly bufferBytes long. Refusal
    // happens before any lock is taken or byte changed.
    if (buffer == nullptr || samples == nullptr || size == 0 || size > buffer->description_.bufferBytes) {
        FailBufferFill();
    }
    const WaveFormat& format = buffer->description_.format;
    std::lock_guard<std::mutex> lock(buffer->mutex_);
    try {
        // Works on a copy of the whole buffer. A shorter sound therefore replaces only the front:
        // 400 bytes put into a 1000-byte buffer leave bytes 400 to 999 as they were.
        std::vector<unsigned char> bytes = buffer->bytes_;
        std::memcpy(bytes.data(), samples, size);
        auto clip =
            platform::PcmClip::FromBytes(bytes.data(), bytes.size(), format.channels,
                                         static_cast<int>(format.samplesPerSecond), format.bitsPerSample);
        // Everything that allocates in this function has been done by now, so running out of
        // memory above leaves the old bytes and clip in place. The lock spans the copy and the
        // swap, so two fills at once cannot lose one another's bytes.
        buffer->bytes_.swap(bytes);
        buffer->clip_ = clip;
        buffer->engine_->GetMixer().SetClip(buffer->tag_, std::move(clip));
    } catch (const std::bad_alloc&) {
        FailBufferFill();
    }
    return 0;
}

void DirectAudio::PlaySoundBuffer(SoundBuffer* buffer, bool loop) {
    if (buffer == nullptr) {
        return;
    }
    Mixer::Source source;
    {
        // The lock covers only taking a reference to the clip. A fill replaces clip_ with a new
        // clip and does not alter this one, so the reference can be used after the lock is
        // released.
        std::lock_guard<std::mutex> lock(buffer->mutex_);
        source.clip = buffer->clip_;
    }
    // The last but one argument counts the plays after the first, so 0 means once. Unlike a
    // segment, a buffer does not remember an earlier loop: each call decides anew.
    buffer->engine_->GetMixer().Play(buffer->tag_, std::move(source), Mixer::Start::Continue,
                                     loop ? Mixer::kEndless : 0, buffer->frequency_);
}

void DirectAudio::StopSoundBuffer(SoundBuffer* buffer) {
    if (buffer == nullptr) {
        return;
    }
    // Ending the voice is stopping it with its position back at the start: the next play begins there.
    buffer->engine_->GetMixer().Stop(buffer->tag_);
}

void DirectAudio::RestoreSoundBuffers() {
    // Every buffer's memory is the program's own, so each restore succeeds; the owner refills them.
    LoadSoundBuffers();
}

// Stops go through StopSoundBuffer, so an override sees every buffer, each still alive. The list
// lock is released before that: an override that took listMutex_ while it was held here would
// deadlock, as std::mutex is not recursive.
void DirectAudio::FreeSoundBuffers() {
    std::vector<std::unique_ptr<SoundBuffer>> buffers;
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        buffers.swap(soundBuffers_);
    }
    for (const auto& buffer : buffers) {
        StopSoundBuffer(buffer.get());
    }
}

void DirectAudio::ReleaseDirectSound() {
    FreeSoundBuffers();
    directSound_.reset();
}
