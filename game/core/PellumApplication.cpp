// The game application's construction, start modes and set-up chain, devices, surfaces, sounds and
// shut-down hooks.
#include "game/core/PellumApplication.h"

#include "common/foundation/ImageReaderFactoryDIB.h"
#include "common/foundation/ImageReaderFactoryPNG.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/foundation/ReplaceFileSafely.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/SystemPath.h"
#include "common/foundation/file_error.h"
#include "common/version/PellumConst.h"
#include "common/wordstore/Word.h"
#include "game/core/CState.h"
#include "game/core/GameScreen.h"
#include "game/core/GameShell.h"
#include "game/core/PellumConfig.h"
#include "game/core/PellumScreen.h"
#include "game/core/Player.h"
#include "game/core/SetupFlags.h"
#include "game/core/WordFeed.h"
#include "input/InputAutomaton.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// The two names under which the TCP/IP service provider is listed.
constexpr const char16_t* kTcpIpNames[] = {u"DirectPlay8 TCP/IP Service Provider",
                                           u"DirectPlay8 TCP/IP サービス プロバイダ"};

// The fixed drawing surfaces, in creation order, with their sizes.
struct SurfaceSize {
    const char16_t* name;
    int width;
    int height;
};
constexpr SurfaceSize kSurfaces[] = {
    {u"Focus", 620, 22},          {u"Player", 640, 115},       {u"PlayerTitle", 640, 115},
    {u"Line", 640, 30},           {u"Word", 640, 39},          {u"GameName", 512, 76},
    {u"CopyRight", 529, 18},      {u"StartMenu", 202, 62},     {u"RankingMenu", 202, 62},
    {u"ExitMenu", 202, 62},       {u"MenuBar", 188, 20},       {u"Player1", 120, 115},
    {u"Player2", 120, 115},       {u"Player3", 120, 115},      {u"Player4", 120, 115},
    {u"Player5", 120, 115},       {u"TitleRanking", 160, 55},  {u"TitleResult", 160, 55},
    {u"RankRanking", 610, 20},    {u"RankRate", 610, 20},      {u"RankResult", 610, 20},
    {u"RankModeSingle", 112, 21}, {u"RankModeMulti", 112, 21}, {u"RankModeLine", 112, 10},
    {u"Count1", 60, 60},          {u"Count2", 60, 60},         {u"Count3", 60, 60},
    {u"Wait", 105, 47},
};

// The sounds, in loading order, with their files ("Bgm" is the setting BackSound).
struct SoundFile {
    const char16_t* name;
    const char16_t* path;
};
constexpr SoundFile kSounds[] = {
    {u"Count", u"wav\\count.wav"}, {u"Start", u"wav\\start.wav"}, {u"Win", u"wav\\win.wav"},
    {u"Lose", u"wav\\lose.wav"},   {u"Type", u"wav\\type.wav"},   {u"Ok", u"wav\\ok.wav"},
    {u"Miss", u"wav\\miss.wav"},   {u"Click", u"wav\\click.wav"},
};

// The folder of the running program.
std::filesystem::path ProgramFolder() {
    const std::u16string folder = GetProgramFolder();
    std::error_code error;
    return folder.empty() ? std::filesystem::current_path(error)
                          : std::filesystem::path(ToSystemPath(folder)).parent_path();
}

} // namespace

PellumApplication::PellumApplication(platform::InstanceHandle instance, platform::Window* window,
                                     platform::Clock& clock, GameShell& shell,
                                     std::unique_ptr<HTTPAuthorization> authorization, Devices devices)
    : Application(instance, window, clock), shell_(shell), devices_(devices), mirror_(clock),
      authorization_(std::move(authorization)) {
    const bool program = devices_ == Devices::Program;
    useDirectDraw = program;
    useDirectInput = program;
    useDirectAudio = program;
    useDirectPlay = true;
    // The low 32 bits of the time in seconds.
    seed_ = static_cast<std::uint32_t>(std::time(nullptr));
    imageReaders_.AddFactory(std::make_unique<ImageReaderFactoryDIB>());
    imageReaders_.AddFactory(std::make_unique<ImageReaderFactoryPNG>());
    PellumConfig::GetInstance()->GetHTTP()->authorization = authorization_.get();
}

PellumApplication::~PellumApplication() {
    FreeApplication();
    // Normally FreeApplicationMain did this; a start-up that never ran leaves it here.
    wordFeed_.reset();
    HTTP* http = PellumConfig::GetInstance()->GetHTTP();
    if (http->authorization == authorization_.get()) {
        http->authorization = nullptr;
    }
}

void PellumApplication::SetNextStep(CState* step) {
    nextStep_ = step;
}

std::u16string PellumApplication::GetSessionName() {
    return PellumConfig::GetInstance()->GetGameName();
}

std::u16string PellumApplication::GetPlayerName() {
    return PellumConfig::GetInstance()->GetPlayerName();
}

void PellumApplication::GetDirectDrawConfig(DirectDrawConfig& config) {
    config = DirectDrawConfig{PellumConfig::GetInstance()->fullScreen, 640, 480, 0};
}

void PellumApplication::CreateApplicationPre() {
    const std::u16string lobby = PellumConst::GetInstance()->GetOption(u"lobby");
    if (!lobby.empty()) {
        lobbyMode_ = true;
        lobbyWindow_ = StringToInt(lobby);
    }
}

// ---------------------------------------------------------------------------------------------
// Start mode and set-up chain

bool PellumApplication::SelectTcpIp() {
    std::vector<ServerInfo> servers;
    if (!GetServers(servers)) {
        shell_.ShowMessage(kCannotEnumServers);
        return false;
    }
    bool found = false;
    for (const ServerInfo& server : servers) {
        for (const char16_t* name : kTcpIpNames) {
            if (server.name == name) {
                // Every match is selected in list order: the last one stays.
                SetServer(server.guid);
                found = true;
            }
        }
    }
    if (!found) {
        shell_.ShowMessage(kCannotUseTcpIp);
    }
    return found;
}

void PellumApplication::Initialize() {
    DirectPlay::Initialize();
    LOG_LINE(kLogStep, u"Application: MessageHolderクリア");

    PellumConst& constants = *PellumConst::GetInstance();
    if (constants.GetOption(u"single") == u"on") {
        SetupFlags::host = true;
        SetupFlags::replay = false;
        SetupFlags::localPlay = true;
        localPlay_ = true;
        replayMode_ = false;
        SetNextStep(shell_.GetSettingsStep());
    } else if (const std::u16string file = constants.GetOption(u"file"); !file.empty()) {
        StartReplayMode(file);
        return;
    } else if (constants.GetOption(u"host") == u"on") {
        if (!SelectTcpIp()) {
            return;
        }
        SetupFlags::host = true;
        SetupFlags::replay = false;
        SetupFlags::localPlay = false;
        localPlay_ = false;
        SetNextStep(shell_.GetSettingsStep());
    } else if (const std::u16string address = constants.GetOption(u"connect"); address.empty()) {
        SetNextStep(shell_.GetGameModeStep());
    } else {
        if (!SelectTcpIp()) {
            return;
        }
        SetupFlags::host = false;
        SetupFlags::replay = false;
        SetupFlags::localPlay = false;
        localPlay_ = false;
        SetHostName(address);
        SetNextStep(shell_.GetSettingsStep());
    }
    RunSetupChain();
}

void PellumApplication::RunSetupChain() {
    bool agreed = true;
    while (nextStep_ != nullptr) {
        CState* step = nextStep_;
        // The step sets what follows it; one that sets nothing ends the chain.
        nextStep_ = nullptr;
        try {
            if (!step->Run(*this)) {
                agreed = false;
            }
        } catch (const DirectX::exec_error& error) {
            shell_.ShowMessage(error.what());
            throw DirectX::exec_cancel(kExitText);
        }
    }
    if (!agreed) {
        throw DirectX::exec_cancel(kExitText);
    }
    std::u16string refusal;
    {
        NamedLockGuard exec(execLock_, __FILE__);
        refusal = refusalMessage_;
    }
    if (!refusal.empty()) {
        shell_.ShowMessage(refusal);
        throw DirectX::exec_error(kExitText);
    }
    nextStep_ = nullptr;
    if (!PellumConfig::GetInstance()->sound) {
        useDirectAudio = false;
    }
}

void PellumApplication::StartReplayMode(const std::u16string& path) {
    PellumConfig& config = *PellumConfig::GetInstance();
    // A relative path names a file of the folder the program was started in: it is made whole
    // before the program moves to its own folder.
    std::filesystem::path replay(ToSystemPath(path));
    std::error_code error;
    if (replay.is_relative()) {
        replay = std::filesystem::absolute(replay, error);
    }
    std::filesystem::current_path(ProgramFolder(), error);
    if (error) {
        LOG_LINE(kLogFailure,
                 u"Application: カレントディレクトリの変更に失敗[" + FromUtf8(error.message()) + u"]");
    }
    replayMode_ = true;
    localPlay_ = true;
    SetupFlags::replay = true;
    SetupFlags::localPlay = true;
    // For this run only: neither is written back to the settings.
    config.SetReplayName(FromUtf8(replay.string()));
    config.saveReplay = false;
    if (config.replayLocal) {
        AddReplayLocalPlayer();
        ApplyPlayerSettings();
    }
    StartReplay();
    SetNextStep(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Devices

void PellumApplication::CreateDirectDraw() {
    PellumConfig& config = *PellumConfig::GetInstance();
    if (config.fullScreen) {
        shell_.HideCursor();
    }
    DirectDraw::Create();
    const std::u16string background = config.GetBackImage();
    if (config.bgImage && !background.empty() &&
        std::ifstream(ToSystemPath(background), std::ios::binary).is_open()) {
        backgroundSurface_ = CreateOffscreen(640, 480);
    }
    for (const SurfaceSize& surface : kSurfaces) {
        surfaces_[surface.name] = CreateOffscreen(surface.width, surface.height);
    }
    if (screen_ == nullptr) {
        ownScreen_ = std::make_unique<PellumScreen>(*this);
        screen_ = ownScreen_.get();
    }
}

void PellumApplication::DestroyDirectDraw() {
    // The display frees the surfaces; their names go first.
    surfaces_.clear();
    backgroundSurface_ = nullptr;
    DirectDraw::Destroy();
}

void PellumApplication::CreateDirectInput() {
    SetKeyboardObserver(this);
    DirectInput::Create();
}

void PellumApplication::DestroyDirectInput() {
    DirectInput::Destroy();
}

void PellumApplication::CreateDirectAudio() {
    DirectAudio::Create();
}

void PellumApplication::DestroyDirectAudio() {
    // The audio part frees the segments; their names go first.
    sounds_.clear();
    DirectAudio::Destroy();
}

void PellumApplication::LoadSegments() {
    PellumConfig& config = *PellumConfig::GetInstance();
    if (!config.sound) {
        return;
    }
    const auto load = [this](const std::u16string& name, const std::u16string& path) {
        try {
            sounds_[name] = LoadSegment(path);
        } catch (const file_error&) {
            // A missing sound stays silent.
        }
    };
    for (const SoundFile& sound : kSounds) {
        load(sound.name, sound.path);
    }
    load(u"Bgm", config.GetBackSound());
}

void PellumApplication::PlaySound(const std::u16string& name, bool loop) {
    if (!PellumConfig::GetInstance()->sound) {
        return;
    }
    const auto found = sounds_.find(name);
    if (found == sounds_.end()) {
        return;
    }
    StopSegment(found->second);
    PlaySegment(found->second, loop);
}

platform::Surface* PellumApplication::GetSurface(const std::u16string& name) const {
    const auto found = surfaces_.find(name);
    return found == surfaces_.end() ? nullptr : found->second;
}

void PellumApplication::Clear() {
    if (screen_ != nullptr) {
        screen_->RequestRedraw();
    } else if (useDirectDraw) {
        DirectDraw::Clear();
    }
    // Without a display (headless) there is nothing to clear.
}

// ---------------------------------------------------------------------------------------------
// Quitting and waiting

void PellumApplication::RequestQuit() {
    if (quitEvent != nullptr) {
        quitEvent->Set();
    }
    if (platform::Window* window = GetHWnd()) {
        window->PostClose();
    }
    WakeWaiters();
}

void PellumApplication::WakeWaiters() {
    arrivals_.fetch_add(1);
    // A waiter counts itself as sleeping before it reads the count (both orders are total), so
    // either it sees this arrival or it is seen here. Nobody asleep: no lock, no system call.
    if (sleepers_.load() == 0) {
        return;
    }
    {
        // A sleeper between its reading of the count and its wait holds the mutex: once it is
        // taken here, the sleeper is inside the wait and the notification reaches it.
        std::lock_guard lock(waitMutex_);
    }
    waitChanged_.notify_all();
}

std::uint64_t PellumApplication::ArrivalCount() {
    return arrivals_.load();
}

void PellumApplication::WaitForArrival(std::uint64_t seen) {
    // The framework's own quit event signals nothing here: the bounded wait notices it.
    sleepers_.fetch_add(1);
    {
        std::unique_lock lock(waitMutex_);
        waitChanged_.wait_for(lock, std::chrono::milliseconds(kQuitPollMs),
                              [&] { return arrivals_.load() != seen; });
    }
    sleepers_.fetch_sub(1);
}

void PellumApplication::WaitForMessage(std::uint64_t seen) {
    execWaitMark_.store(seen + 1);
    WaitForArrival(seen);
    execWaitMark_.store(0);
}

void PellumApplication::OnDeactivate() {
    (void)IsQuitting();
}

// ---------------------------------------------------------------------------------------------
// Shut-down

void PellumApplication::FreeApplicationPre() {
    shell_.HideWindows();
    if (!saveAtExit_ || replayMode_) {
        return;
    }
    const PellumConfig& config = *PellumConfig::GetInstance();
    // "Exec" keeps a game over of the exec thread from adding a record while the files are written.
    NamedLockGuard exec(execLock_, __FILE__);
    LOG_LINE(kLogStep, u"Application: ランキング書き込み");
    const std::u16string scoreName = config.GetScoreName();
    if (!ReplaceFileSafely(scoreName, scoreName + u".tmp", [&](std::ostream& out) { ranking_.Write(out); })) {
        const int error = errno;
        LOG_LINE(kLogFailure, u"Application: ランキング登録に失敗しました。[" + IntToString(error) + u"]");
    }
    LOG_LINE(kLogStep, u"Application: 対戦履歴書き込み");
    const std::u16string historyName = config.GetHistoryName();
    if (!ReplaceFileSafely(historyName, historyName + u".tmp",
                           [&](std::ostream& out) { history_.Write(out); })) {
        const int error = errno;
        LOG_LINE(kLogFailure, u"Application: 対戦履歴書き込みに失敗しました。[" + IntToString(error) + u"]");
    }
}

void PellumApplication::WriteRegistry() {
    PellumConfig& config = *PellumConfig::GetInstance();
    config.writeReplay = !replayMode_;
    config.writeRule = !replayMode_ && hostFlag_;
}

void PellumApplication::FreeApplicationMain() {
    // The replay thread has seen the quit event (set before this hook) or ends at its next look;
    // it uses the roster, which goes below.
    replayThread_.Wait(platform::kInfinite);
    // The word feed first: its worker may be inside a request that asks the authorization.
    wordFeed_.reset();
    PellumConfig::GetInstance()->GetHTTP()->authorization = nullptr;
    authorization_.reset();
    WriteReplay();
    if (localPlay_ && !replayMode_) {
        RemovePlayer(kLocalId);
        if (PellumConfig::GetInstance()->cpu) {
            RemovePlayer(kCPUId);
        }
    }
    for (;;) {
        int id = 0;
        {
            NamedLockGuard exec(execLock_, __FILE__);
            if (roster_.empty()) {
                break;
            }
            id = roster_.front()->GetId();
        }
        RemovePlayer(id);
    }
}

void PellumApplication::FreeApplicationPost() {
    FreeSessionInfo();
    storedGameInfo_.reset();
    proposals_.clear();
    currentWord_.reset();
    roster_.clear();
    players_.clear();
    receivedSettings_.clear();
    localPlayer_ = nullptr;
    followedReplayPlayer_ = nullptr;
    mirror_.SetWord(u"");
    InputAutomaton::DeleteAll();
}
