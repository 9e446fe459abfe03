// Test helpers for the game application: a scripted session layer, a recording shell, an engine on
// virtual time with no devices, a settings fixture in a folder of its own, and a typist.
#pragma once

#include "common/foundation/KanjiConvert.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/version/PellumConst.h"
#include "game/core/CState.h"
#include "game/core/GameShellNull.h"
#include "game/core/GameState.h"
#include "game/core/HTTPAuthorizationNone.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/Player.h"
#include "game/core/PlayerFrame.h"
#include "input/InputAutomaton.h"
#include "platform/Event.h"
#include "platform/VirtualClock.h"
#include "platform/session/SessionPeer.h"
#include "tests/common/framework/RecordingWindow.h"
#include "tests/common/framework/TestDirectPlay.h"
#include "tests/support/TempDir.h"
#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

using namespace platform::session;

// A session layer that opens nothing: its players are those the test names (with their flags),
// and every send is recorded.
class FakeSessionPeer final : public SessionPeer {
public:
    struct PeerInfo {
        std::u16string name;
        std::uint32_t flags = 0;
    };
    struct Sent {
        std::uint32_t flags;
        std::string bytes;
    };

    // Shared with the test, which may change them while the application runs.
    struct Script {
        std::mutex mutex;
        std::map<DPNID, PeerInfo> players;
        std::vector<std::u16string> providers{kTcpIpProviderName};
        bool providersFail = false;
        HRESULT sizeQuery = platform::DPNERR_BUFFERTOOSMALL;
        std::vector<Sent> sent;
        // The size the last filled GetPeerInfo was given in the record.
        std::uint32_t lastRecordSize = 0;
    };

    explicit FakeSessionPeer(std::shared_ptr<Script> script) : script_(std::move(script)) {}

    HRESULT Initialize(void*, SessionMessageCallback, std::uint32_t) override { return platform::DPN_OK; }
    HRESULT EnumServiceProviders(std::vector<DPN_SERVICE_PROVIDER_INFO>& providers) override {
        std::lock_guard lock(script_->mutex);
        if (script_->providersFail) {
            return platform::DPNERR_UNINITIALIZED;
        }
        for (const std::u16string& name : script_->providers) {
            DPN_SERVICE_PROVIDER_INFO info;
            info.guid = kTcpIpProvider;
            info.pwszName = name.c_str();
            providers.push_back(info);
        }
        return platform::DPN_OK;
    }
    HRESULT GetSPCaps(const platform::Guid&, DPN_SP_CAPS& caps, std::uint32_t) override {
        caps.dwDefaultEnumRetryInterval = 1500;
        return platform::DPN_OK;
    }
    HRESULT SetPeerInfo(const DPN_PLAYER_INFO&, std::uint32_t) override { return platform::DPN_OK; }
    HRESULT GetPeerInfo(DPNID player, DPN_PLAYER_INFO* buffer, std::uint32_t* size, std::uint32_t) override {
        std::lock_guard lock(script_->mutex);
        const auto found = script_->players.find(player);
        if (found == script_->players.end()) {
            return platform::DPNERR_INVALIDPLAYER;
        }
        const std::u16string& name = found->second.name;
        const std::uint32_t needed =
            static_cast<std::uint32_t>(sizeof(DPN_PLAYER_INFO) + (name.size() + 1) * sizeof(char16_t));
        if (buffer == nullptr || *size < needed) {
            *size = needed;
            return script_->sizeQuery;
        }
        script_->lastRecordSize = buffer->dwSize;
        auto* text = reinterpret_cast<char16_t*>(buffer + 1);
        std::copy(name.begin(), name.end(), text);
        text[name.size()] = u'\0';
        buffer->dwInfoFlags = DPNINFO_NAME;
        buffer->pwszName = text;
        buffer->dwPlayerFlags = found->second.flags;
        return platform::DPN_OK;
    }
    HRESULT Host(const DPN_APPLICATION_DESC&, const SessionAddress&, std::uint32_t) override {
        return platform::DPN_OK;
    }
    HRESULT EnumHosts(const DPN_APPLICATION_DESC&, const SessionAddress&, const SessionAddress&,
                      std::uint32_t, std::uint32_t, std::uint32_t, DPNHANDLE* handle,
                      std::uint32_t) override {
        *handle = 7;
        return platform::DPNSUCCESS_PENDING;
    }
    HRESULT CancelAsyncOperation(DPNHANDLE, std::uint32_t) override { return platform::DPN_OK; }
    HRESULT Connect(const DPN_APPLICATION_DESC&, const SessionAddress&, const SessionAddress&,
                    DPNHANDLE* handle, std::uint32_t) override {
        *handle = 8;
        return platform::DPNSUCCESS_PENDING;
    }
    HRESULT SendTo(DPNID, const void* data, std::uint32_t size, std::uint32_t, DPNHANDLE* handle,
                   std::uint32_t flags) override {
        std::lock_guard lock(script_->mutex);
        script_->sent.push_back({flags, std::string(static_cast<const char*>(data), size)});
        *handle = 9;
        return platform::DPNSUCCESS_PENDING;
    }
    HRESULT GetLocalHostAddresses(std::vector<std::unique_ptr<SessionAddress>>&, std::uint32_t) override {
        return platform::DPN_OK;
    }
    HRESULT Close(std::uint32_t) override { return platform::DPN_OK; }

private:
    std::shared_ptr<Script> script_;
};

// The program around the engine as a test sees it: the first steps it is given, the message
// boxes and lobby notices it was asked for.
class RecordingShell final : public GameShellNull {
public:
    CState* GetGameModeStep() override {
        ++gameModeAsked;
        return gameModeStep;
    }
    CState* GetSettingsStep() override {
        ++settingsAsked;
        return settingsStep;
    }
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    void NotifyGameStart(int lobbyWindow) override { notices.push_back(lobbyWindow); }
    void MinimizeWindow() override { ++minimized; }
    void HideWindows() override { ++hidden; }
    void SetWindowTitle(const std::u16string& title) override {
        std::lock_guard lock(mutex_);
        titles.push_back(title);
    }

    CState* gameModeStep = nullptr;
    CState* settingsStep = nullptr;
    int gameModeAsked = 0;
    int hidden = 0;
    int minimized = 0;
    int settingsAsked = 0;
    std::vector<std::u16string> messages;
    std::vector<int> notices;
    std::vector<std::u16string> titles;

private:
    std::mutex mutex_;
};

// A step that runs a function and ends the chain (or goes on to `next`).
class ScriptedStep final : public CState {
public:
    explicit ScriptedStep(std::function<bool(PellumApplication&)> body, CState* next = nullptr)
        : body_(std::move(body)), next_(next) {}
    bool Run(PellumApplication& application) override {
        ++runs;
        application.SetNextStep(next_);
        return body_(application);
    }
    int runs = 0;

private:
    std::function<bool(PellumApplication&)> body_;
    CState* next_;
};

// The game application with no devices on a scripted session (or the one `sessionLayer` makes)
// and virtual time; the sounds it asks for are recorded (by name, also when none is loaded).
class TestEngine final : public PellumApplication {
public:
    TestEngine(platform::VirtualClock& clock, RecordingShell& shell, RecordingWindow* window = nullptr,
               Devices devices = Devices::Headless)
        : PellumApplication(nullptr, window, clock, shell, std::make_unique<HTTPAuthorizationNone>(),
                            devices),
          script(std::make_shared<FakeSessionPeer::Script>()) {}

    using PellumApplication::CreateApplicationPre;
    ~TestEngine() override { FreeApplication(); }

    // The quit and started events as CreateApplication makes them, for tests that do not run it.
    void MakeEvents() {
        quitEvent = std::make_unique<platform::Event>(platform::Event::Kind::AutoReset);
        startedEvent = std::make_unique<platform::Event>(platform::Event::Kind::AutoReset);
    }
    // The start-up completed, as StartSession marks it.
    void MarkStarted() { startedEvent->Set(); }
    // The peer-session part started as the program's start-up starts it (with the application's
    // GUID, under which it hosts): the start mode and the set-up chain run in it.
    void StartDirectPlay() { DirectPlay::Init(DirectPlayConfig{kApplicationGuid, 0}); }
    // The port the session hosts on (0: none).
    std::uint16_t HostPort() { return TestDirectPlay::HostPortOf(peer.get()); }
    bool AudioUsed() const { return useDirectAudio; }

    void PlaySound(const std::u16string& name, bool loop) override {
        {
            std::lock_guard lock(soundMutex_);
            sounds.push_back(name);
        }
        PellumApplication::PlaySound(name, loop);
    }
    std::vector<std::u16string> TakeSounds() {
        std::lock_guard lock(soundMutex_);
        std::vector<std::u16string> taken;
        taken.swap(sounds);
        return taken;
    }

    // The keyboard's buffered events for the next read (input thread); a failing read throws.
    platform::KeyEvent* GetKeyboardData(int32_t& count) override {
        if (keyboardFails) {
            throw DirectX::exec_error(u"keyboard");
        }
        keyboardRead_ = keyboard;
        keyboard.clear();
        count = static_cast<int32_t>(keyboardRead_.size());
        return keyboardRead_.data();
    }
    std::vector<platform::KeyEvent> keyboard;
    bool keyboardFails = false;

    std::shared_ptr<FakeSessionPeer::Script> script;
    // Makes the session layer instead of the scripted one (a real one on loopback, say).
    std::function<std::unique_ptr<SessionPeer>()> sessionLayer;

protected:
    std::unique_ptr<SessionPeer> CreatePeer() override {
        return sessionLayer ? sessionLayer() : std::make_unique<FakeSessionPeer>(script);
    }

private:
    std::mutex soundMutex_;
    std::vector<std::u16string> sounds;
    std::vector<platform::KeyEvent> keyboardRead_;
};

// Starts single play against the settings' computer as the settings sheet's OK starts it; the
// returned step is the shell's settings step and must outlive the start-up.
inline std::unique_ptr<ScriptedStep> StartSinglePlay(TestEngine& app, RecordingShell& shell) {
    PellumConst::GetInstance()->SetOption(u"single", u"on");
    auto settings = std::make_unique<ScriptedStep>([](PellumApplication& application) {
        application.CreateWordProducer();
        application.HostSession(u"");
        application.StartSinglePlay();
        application.ApplyPlayerSettings();
        application.ShowKeyArray();
        return true;
    });
    shell.settingsStep = settings.get();
    app.MakeEvents();
    app.Initialize();
    PellumConst::GetInstance()->SetOption(u"single", u"");
    return settings;
}

// Writes a word list (Shift-JIS, CR LF): each group a list of (display text, reading).
inline void WriteWordList(const std::string& path,
                          const std::vector<std::vector<std::pair<std::u16string, std::u16string>>>& groups) {
    std::u16string text;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g > 0) {
            text += u"\r\n";
        }
        for (const auto& [kanji, hira] : groups[g]) {
            text += kanji + u"\r\n" + hira + u"\r\n";
        }
    }
    TempDir::WriteFile(path, ToNarrow(text, true));
}

// Every test runs in a folder of its own with fresh settings (every default) and no options set;
// the automata go at the end.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr const char16_t* kOptions[] = {u"single", u"file", u"host", u"connect", u"lobby"};

    void SetUp() override {
        oldDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
        PellumConfig::DeleteInstance();
        config = PellumConfig::GetInstance();
        config->Read();
        WriteWordList("words.txt",
                      {{{u"柿", u"かき"}, {u"雲", u"くも"}, {u"空", u"そら"}, {u"海", u"うみ"}}});
        config->SetWord(u"words.txt");
        config->sound = true;
        config->saveReplay = false;
        for (const char16_t* option : kOptions) {
            PellumConst::GetInstance()->SetOption(option, u"");
        }
        PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(203);
    }
    void TearDown() override {
        for (const char16_t* option : kOptions) {
            PellumConst::GetInstance()->SetOption(option, u"");
        }
        PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(203);
        InputAutomaton::DeleteAll();
        PellumConfig::DeleteInstance();
        std::filesystem::current_path(oldDirectory_);
    }

    TempDir dir_;
    std::filesystem::path oldDirectory_;
    PellumConfig* config = nullptr;
};

// An engine of its own for every test, on virtual time with a recording shell and window, with
// its quit and started events but no start mode run.
class EngineAppFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        app_ = std::make_unique<TestEngine>(clock_, shell_, &window_);
        app_->MakeEvents();
    }
    void TearDown() override {
        app_.reset();
        EngineFixture::TearDown();
    }

    platform::VirtualClock clock_;
    RecordingShell shell_;
    RecordingWindow window_;
    std::unique_ptr<TestEngine> app_;
};

// Runs one state frame of `player` with `codes` as the exec thread would (holding "Exec").
inline PlayerFrame RunState(PellumApplication& app, GameState* state, Player* player,
                            std::vector<KeyCode> codes) {
    PlayerFrame frame;
    frame.player = player;
    frame.codes = std::move(codes);
    frame.replay = app.IsReplayMode();
    NamedLockGuard exec(app.GetExecLock(), __FILE__);
    state->exec(app, frame);
    return frame;
}

// The key of the next character that `player` is to type in its current word, from its guide;
// none when it has no word or typed it to the end.
inline std::vector<KeyCode> NextKey(PellumApplication& app, Player& player) {
    NamedLockGuard draw(app.GetDrawLock(), __FILE__);
    int cursor = 0;
    const std::u16string guide = player.GetGuide(cursor);
    if (player.IsWordComplete() || cursor >= static_cast<int>(guide.size())) {
        return {};
    }
    return typing::Keys(typing::Layout::Qwerty, guide.substr(static_cast<std::size_t>(cursor), 1));
}

// A key event as the keyboard device delivers it: pressed, or let go.
inline platform::KeyEvent Press(std::int32_t key) {
    return {key, platform::KeyEvent::kPressed, 0, 0, 0};
}
inline platform::KeyEvent Release(std::int32_t key) {
    return {key, 0, 0, 0, 0};
}

} // namespace engine
