// A headless game process for the network tests: the engine with no window, display, keyboard or
// sound, hosting or joining a loopback session, typing its words by script, writing every
// player's score after every frame.
//
//   quellan_headless_peer --mode host|join --players N [--port P] [--name NAME] [--words FILE]
//                         [--target T] [--miss-penalty M] [--out FILE] [--interval MS]
//                         [--miss K] [--idle] [--silence MS] [--speed S] [--log FILE] [--go FILE]
//                         [--ok FILE] [--answer-delay MS] [--record FILE]
//   quellan_headless_peer --mode replay --file FILE [--out FILE] [--speed S] [--log FILE]
//
// --record writes the session's replay to FILE when the peer ends. --mode replay plays the replay
// FILE as the command line's "file" option does (writing the same frame lines) and ends when its
// records run out.
// host prints "PORT <n>" on its standard output once the session exists; join connects to
// 127.0.0.1 at that port. Each waits until the roster holds N players (with --ok also until FILE
// exists in its folder, so that a test can choose the moment a peer starts), starts the round,
// presses Enter on the title (with --go only once FILE exists in its folder, so that a test can
// hold the round back for as many frames as it likes), types the current word from its guide (a
// key every --interval ms of game time, every --miss-th of them a wrong one, nothing with --idle)
// and ends a few frames after its player sees the result table, or at SIGTERM. Those frames are
// lock-step frames too: when a peer completes them, every other peer has played the frame of the
// result, so no peer leaves while another still has to play the frames it took part in. The game
// clock runs --speed times faster than real time. --answer-delay makes the peer's answer to a
// player who asks to join (or to link to it) come MS milliseconds of real time late, as on a
// machine under load. Every completed frame adds a line "frame <n>" with " <id>:<points>:<words>"
// per player to --out; the frame of the game's end adds "result <n>". Exit status 0 after a
// normal end, 2 when the set-up failed.
#include "common/foundation/LogWriterFile.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/framework/SessionInfo.h"
#include "common/version/PellumConst.h"
#include "game/core/CState.h"
#include "game/core/GameShellNull.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateResult.h"
#include "game/core/GameStateTitle.h"
#include "game/core/HTTPAuthorizationNone.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/Player.h"
#include "platform/Clock.h"
#include "platform/Utf8.h"
#include "platform/session/AsioSessionPeer.h"
#include "tests/common/framework/TestDirectPlay.h"
#include "tests/support/TypingHelpers.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> g_terminate{false};

void OnTerminate(int) {
    g_terminate = true;
}

struct Options {
    std::string mode = "host";
    int players = 2;
    int port = 0;
    std::string name = "peer";
    std::string words = "words.txt";
    int target = 300;
    std::string out = "frames.txt";
    int interval = 40;
    int miss = 0;
    int missPenalty = 0;
    bool idle = false;
    int silence = 20000;
    int speed = 1;
    std::string log;
    std::string go;
    std::string ok;
    int answerDelay = 0;
    std::string record;
    std::string file;
};

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc || (i < argc && std::strcmp(argv[i], "--idle") == 0); ++i) {
        const std::string key = argv[i];
        if (key == "--idle") {
            options.idle = true;
            continue;
        }
        const std::string value = argv[++i];
        if (key == "--mode") {
            options.mode = value;
        } else if (key == "--players") {
            options.players = std::atoi(value.c_str());
        } else if (key == "--port") {
            options.port = std::atoi(value.c_str());
        } else if (key == "--name") {
            options.name = value;
        } else if (key == "--words") {
            options.words = value;
        } else if (key == "--target") {
            options.target = std::atoi(value.c_str());
        } else if (key == "--out") {
            options.out = value;
        } else if (key == "--interval") {
            options.interval = std::atoi(value.c_str());
        } else if (key == "--miss") {
            options.miss = std::atoi(value.c_str());
        } else if (key == "--miss-penalty") {
            options.missPenalty = std::atoi(value.c_str());
        } else if (key == "--silence") {
            options.silence = std::atoi(value.c_str());
        } else if (key == "--speed") {
            options.speed = std::max(1, std::atoi(value.c_str()));
        } else if (key == "--log") {
            options.log = value;
        } else if (key == "--go") {
            options.go = value;
        } else if (key == "--ok") {
            options.ok = value;
        } else if (key == "--answer-delay") {
            options.answerDelay = std::atoi(value.c_str());
        } else if (key == "--record") {
            options.record = value;
        } else if (key == "--file") {
            options.file = value;
        }
    }
    return options;
}

// Game time running `scale` times faster than real time, so that countdowns and start delays pass
// quickly while every peer still paces its frames by the same rules.
class ScaledClock final : public platform::Clock {
public:
    explicit ScaledClock(int scale) : scale_(scale), start_(std::chrono::steady_clock::now()) {}
    std::uint32_t Now() override {
        const auto real = std::chrono::steady_clock::now() - start_;
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(real).count() * scale_);
    }
    void Sleep(std::uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::microseconds(std::uint64_t{ms} * 1000 / scale_));
    }

private:
    const int scale_;
    const std::chrono::steady_clock::time_point start_;
};

// The key of a romaji letter (and the long-vowel sign) on a Qwerty keyboard; 0 for others.
KeyCode QwertyKey(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return typing::kQwertyLetters[c - u'a'];
    }
    return c == u'-' ? 0x0C : 0;
}

// The engine as the test runs it: a loopback session with the test's silence limit, and one line
// of scores after every completed frame.
class HeadlessApplication final : public PellumApplication {
public:
    HeadlessApplication(platform::Clock& clock, GameShell& shell, int silence, int answerDelay,
                        std::FILE* frames)
        : PellumApplication(nullptr, nullptr, clock, shell, std::make_unique<HTTPAuthorizationNone>(),
                            Devices::Headless),
          silence_(silence), answerDelay_(answerDelay), frames_(frames) {}
    ~HeadlessApplication() override { FreeApplication(); }

    // The port the hosted session listens on (0 when unknown).
    int HostPort() { return TestDirectPlay::HostPortOf(peer.get()); }

    void Exec(std::int32_t frames) override {
        const int before = GetFrameNumber();
        PellumApplication::Exec(frames);
        if (GetFrameNumber() == before) {
            return;
        }
        NamedLockGuard exec(GetExecLock(), __FILE__);
        std::string line = "frame " + std::to_string(before);
        for (const Player* player : GetRoster()) {
            line += " " + std::to_string(player->GetId()) + ":" + std::to_string(player->GetPoint()) + ":" +
                    std::to_string(player->GetCompleteWords());
        }
        std::fprintf(frames_, "%s\n", line.c_str());
        const Player* local = GetLocalPlayer();
        if (resultFrame_ < 0 && local != nullptr && local->GetState() == GameStateResult::GetInstance()) {
            resultFrame_ = before;
            std::fprintf(frames_, "result %d\n", before);
        }
        if (resultFrame_ >= 0 && before >= resultFrame_ + kFramesAfterResult) {
            done_ = true;
        }
        std::fflush(frames_);
    }

    // The game's answer, given --answer-delay late.
    HRESULT IndicateConnect(platform::session::DPNMSG_INDICATE_CONNECT* message) override {
        const HRESULT answer = PellumApplication::IndicateConnect(message);
        std::this_thread::sleep_for(std::chrono::milliseconds(answerDelay_));
        return answer;
    }

    // Set once this peer may leave: the frames after the result have been played.
    std::atomic<bool> done_{false};

protected:
    std::unique_ptr<platform::session::SessionPeer> CreatePeer() override {
        platform::session::SessionOptions options;
        options.bindAddress = "127.0.0.1";
        options.defaultPort = 0;
        options.enumRetryInterval = 100;
        options.keepAliveInterval = std::max(50, silence_ / 5);
        options.silenceTimeout = static_cast<std::uint32_t>(silence_);
        return std::make_unique<platform::session::AsioSessionPeer>(options);
    }

private:
    static constexpr int kFramesAfterResult = 5;
    const int silence_;
    const int answerDelay_;
    std::FILE* frames_;
    int resultFrame_ = -1;
};

// The settings sheet's OK for hosting and joining, the session search and the player list, as
// steps that need nobody.
class PeerShell final : public GameShellNull {
public:
    PeerShell(const Options& options) : options_(options) {}

    CState* GetGameModeStep() override { return nullptr; }
    CState* GetSettingsStep() override { return &settings_; }

private:
    class Settings final : public CState {
    public:
        explicit Settings(PeerShell& shell) : shell_(shell) {}
        bool Run(PellumApplication& application) override {
            application.CreateWordProducer();
            if (shell_.options_.mode == "host") {
                application.HostSession(u"");
                application.ApplyPlayerSettings();
                std::printf("PORT %d\n", static_cast<HeadlessApplication&>(application).HostPort());
                std::fflush(stdout);
                application.SetNextStep(&shell_.players_);
            } else {
                application.SetNextStep(&shell_.session_);
            }
            return true;
        }

    private:
        PeerShell& shell_;
    };

    class Session final : public CState {
    public:
        bool Run(PellumApplication& application) override {
            application.EnumSessions();
            SessionInfo* found = nullptr;
            for (int i = 0; i < 500 && found == nullptr; ++i) {
                application.ExpireSessions();
                std::vector<SessionInfo*> sessions;
                if (application.GetSessions(sessions) && !sessions.empty()) {
                    found = sessions.front();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (found == nullptr) {
                std::fprintf(stderr, "no session found\n");
                application.SetNextStep(nullptr);
                return false;
            }
            application.StartConnectSession();
            application.ConnectSession(*found);
            application.EndConnectSession(true);
            application.SetNextStep(next);
            return true;
        }
        CState* next = nullptr;
    };

    class Players final : public CState {
    public:
        explicit Players(const Options& options) : options_(options) {}
        bool Run(PellumApplication& application) override {
            application.SetNextStep(nullptr);
            for (int i = 0; i < 2000 && !g_terminate; ++i) {
                if (application.rosterChanged.exchange(false)) {
                    if (application.sessionInfoChanged.exchange(false)) {
                        application.SendGameInfo();
                    }
                }
                std::vector<std::u16string> names;
                application.GetPlayerNames(names);
                const bool ok = options_.ok.empty() || std::filesystem::exists(options_.ok);
                if (static_cast<int>(names.size()) >= options_.players && ok) {
                    // The last player may have arrived after the check above: the game
                    // information (the host's rule and seed) goes to the full roster once more.
                    application.SendGameInfo();
                    application.StartSession();
                    application.ApplyPlayerSettings();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::fprintf(stderr, "the players did not arrive\n");
            return false;
        }

    private:
        const Options& options_;
    };

    const Options& options_;
    Settings settings_{*this};
    Session session_;
    Players players_{options_};

public:
    void Link() { session_.next = &players_; }
};

// Types as the test's script says, on its own thread like the input thread.
void Type(HeadlessApplication& app, platform::Clock& clock, const Options& options) {
    std::uint32_t lastKey = clock.Now();
    int keys = 0;
    while (!app.IsQuitting() && !g_terminate) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const GameState* state = nullptr;
        bool ready = true;
        {
            NamedLockGuard input(app.GetInputLock(), __FILE__);
            NamedLockGuard draw(app.GetDrawLock(), __FILE__);
            if (const Player* local = app.GetLocalPlayer()) {
                state = local->GetState();
                ready = local->IsReady();
            }
        }
        if (app.done_) {
            app.RequestQuit();
            return;
        }
        if (state == GameStateTitle::GetInstance() && !ready) {
            if (!options.go.empty() && !std::filesystem::exists(options.go)) {
                continue;
            }
            app.PushTypedKeys({28});
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (options.idle || state != GameStateGame::GetInstance() || app.IsInStartDelay() ||
            clock.Now() - lastKey < static_cast<std::uint32_t>(options.interval)) {
            continue;
        }
        KeyCode key = 0;
        {
            NamedLockGuard draw(app.GetDrawLock(), __FILE__);
            int cursor = 0;
            const std::u16string guide = app.GetMirror().GetGuide(cursor);
            if (!app.GetMirror().IsWordComplete() && cursor < static_cast<int>(guide.size())) {
                key = QwertyKey(guide[static_cast<std::size_t>(cursor)]);
            }
        }
        if (key == 0) {
            continue;
        }
        lastKey = clock.Now();
        ++keys;
        // Every --miss-th key is a wrong one (x, never the next letter of these words); the right
        // key follows at the next turn.
        app.PushTypedKeys({options.miss > 0 && keys % options.miss == 0 ? KeyCode{0x2D} : key});
    }
}

} // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    std::signal(SIGTERM, OnTerminate);
    std::unique_ptr<LogWriterFile> log;
    if (!options.log.empty()) {
        log = std::make_unique<LogWriterFile>(FromUtf8(options.log));
        log->threshold = 3;
        g_logWriter = log.get();
    }
    std::FILE* frames = std::fopen(options.out.c_str(), "w");
    if (frames == nullptr) {
        return 2;
    }

    PellumConfig* config = PellumConfig::GetInstance();
    config->Read();
    config->SetWord(FromUtf8(options.words));
    config->SetPlayerName(FromUtf8(options.name));
    config->rule.targetScore = options.target;
    config->rule.missPenalty = options.missPenalty;
    config->sound = false;
    config->saveReplay = !options.record.empty();
    config->replayTimeStanp = false;
    if (config->saveReplay) {
        config->SetReplayName(FromUtf8(options.record));
    }
    PellumConst* constants = PellumConst::GetInstance();
    if (options.mode == "replay") {
        constants->SetOption(u"file", FromUtf8(options.file));
    } else if (options.mode == "host") {
        constants->SetOption(u"host", u"on");
    } else {
        constants->SetOption(u"connect", u"127.0.0.1");
    }

    int status = 0;
    {
        ScaledClock clock(options.speed);
        PeerShell shell(options);
        shell.Link();
        HeadlessApplication app(clock, shell, options.silence, options.answerDelay, frames);
        app.usePort = true;
        app.port = options.mode == "host" ? 0 : options.port;
        try {
            app.CreateApplication();
        } catch (const myexception& e) {
            std::fprintf(stderr, "start-up failed: %s\n", ToUtf8(e.what()).c_str());
            status = 2;
        }
        if (status == 0) {
            // A replay types nothing: its replay thread ends the run when the records run out.
            std::optional<std::thread> typist;
            if (options.mode != "replay") {
                typist.emplace([&] { Type(app, clock, options); });
            }
            while (!app.IsQuitting()) {
                if (g_terminate) {
                    app.RequestQuit();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (typist) {
                typist->join();
            }
        }
    }
    PellumConfig::DeleteInstance();
    std::fclose(frames);
    g_logWriter = nullptr;
    return status;
}
