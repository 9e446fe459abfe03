// The game engine without devices: frames per second of a four-player round replayed from a file
// (the exec thread alone, the replay thread feeding it without pacing), and the time from a key
// record on the input path to its player's score change with the engine's own threads running.
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/NamedLockGuard.h"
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
#include "game/core/StateKeys.h"
#include "input/InputAutomaton.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Utf8.h"
#include "platform/VirtualClock.h"
#include "tests/support/TypingHelpers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Steady = std::chrono::steady_clock;

// A settings step that runs a function and ends the set-up chain.
class Step final : public CState {
public:
    explicit Step(std::function<void(PellumApplication&)> body) : body_(std::move(body)) {}
    bool Run(PellumApplication& application) override {
        application.SetNextStep(nullptr);
        body_(application);
        return true;
    }

private:
    std::function<void(PellumApplication&)> body_;
};

class Shell final : public GameShellNull {
public:
    explicit Shell(CState* settings) : settings_(settings) {}
    CState* GetSettingsStep() override { return settings_; }

private:
    CState* settings_;
};

// The engine with no devices, started without the program's main window.
class Engine final : public PellumApplication {
public:
    Engine(platform::Clock& clock, GameShell& shell)
        : PellumApplication(nullptr, nullptr, clock, shell, std::make_unique<HTTPAuthorizationNone>(),
                            Devices::Headless) {}
    ~Engine() override { FreeApplication(); }
    // The quit and started events as CreateApplication makes them, for runs that drive Exec.
    void MakeEvents() {
        quitEvent = std::make_unique<platform::Event>(platform::Event::Kind::AutoReset);
        startedEvent = std::make_unique<platform::Event>(platform::Event::Kind::AutoReset);
    }
};

platform::KeyEvent Press(std::int32_t key) {
    return {key, platform::KeyEvent::kPressed, 0, 0, 0};
}

// The next key of the local player's word from the mirror's guide (none at the end). Caller
// holds nothing.
std::int32_t NextKey(PellumApplication& app) {
    NamedLockGuard draw(app.GetDrawLock(), __FILE__);
    int cursor = 0;
    const std::u16string guide = app.GetMirror().GetGuide(cursor);
    if (app.GetMirror().IsWordComplete() || cursor >= static_cast<int>(guide.size())) {
        return 0;
    }
    // The guides of these words are romaji letters.
    const char16_t c = guide[static_cast<std::size_t>(cursor)];
    return c >= u'a' && c <= u'z' ? typing::kQwertyLetters[c - u'a'] : 0;
}

const GameState* LocalState(PellumApplication& app) {
    NamedLockGuard draw(app.GetDrawLock(), __FILE__);
    const Player* local = app.GetLocalPlayer();
    return local == nullptr ? nullptr : local->GetState();
}

// A folder of its own with fresh settings and a word list; the settings of single play against
// the computer.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quellan-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path_ = pattern;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        std::u16string list;
        for (const char16_t* pair :
             {u"柿\r\nかき\r\n", u"雲\r\nくも\r\n", u"空\r\nそら\r\n", u"海\r\nうみ\r\n", u"花\r\nはな\r\n",
              u"山\r\nやま\r\n", u"水\r\nみず\r\n", u"猫\r\nねこ\r\n"}) {
            list += pair;
        }
        std::ofstream("words.txt", std::ios::binary) << ToNarrow(list, true);
        PellumConfig::DeleteInstance();
        PellumConfig* config = PellumConfig::GetInstance();
        config->Read();
        config->SetWord(u"words.txt");
        config->sound = false;
        config->cpu = true;
        config->cpuSpeed = 300;
        PellumConst::GetInstance()->SetOption(u"single", u"on");
    }
    ~Folder() {
        PellumConst::GetInstance()->SetOption(u"single", u"");
        InputAutomaton::DeleteAll();
        PellumConfig::DeleteInstance();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    std::filesystem::path File(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    std::filesystem::path old_;
};

// Plays a round of the local player and three computers frame by frame on virtual time (the
// local player types a key every frame) and saves what was played as a replay file.
void RecordRound(const std::filesystem::path& file, int target) {
    PellumConfig* config = PellumConfig::GetInstance();
    config->saveReplay = true;
    config->rule.targetScore = target;
    Step settings([](PellumApplication& app) {
        app.CreateWordProducer();
        app.HostSession(u"");
        app.AddPlayer(3, u"CPU3", Player::kCPU);
        app.AddPlayer(4, u"CPU4", Player::kCPU);
        app.StartSinglePlay();
        app.ApplyPlayerSettings();
    });
    Shell shell(&settings);
    platform::VirtualClock clock;
    Engine app(clock, shell);
    app.MakeEvents();
    app.Initialize();
    for (int frame = 0; frame < 100000 && LocalState(app) != GameStateResult::GetInstance(); ++frame) {
        const GameState* state = LocalState(app);
        if (state == GameStateTitle::GetInstance()) {
            app.PushTypedKeys({StateKeys::kEnter});
        } else if (state == GameStateGame::GetInstance() && !app.IsInStartDelay()) {
            if (const std::int32_t key = NextKey(app)) {
                app.PushTypedKeys({static_cast<KeyCode>(key)});
            }
        }
        app.Exec(1);
        clock.Advance(16);
    }
    if (LocalState(app) != GameStateResult::GetInstance()) {
        throw std::runtime_error("the recorded round did not end");
    }
    std::ofstream out(file, std::ios::binary);
    app.GetMessageHolder().Save(out);
    config->saveReplay = false;
}

// Frames per second of a four-player round replayed from its file: the replay thread feeds the
// recorded actions as fast as the exec frames take them (Tab's turbo: no recorded waits).
void BM_ReplayedRoundFrames(benchmark::State& state) {
    Folder folder;
    const std::filesystem::path file = folder.File("round.qp");
    RecordRound(file, static_cast<int>(state.range(0)));
    PellumConfig::GetInstance()->SetReplayName(FromUtf8(file.string()));
    std::int64_t frames = 0;
    for (auto _ : state) {
        Shell shell(nullptr);
        Engine app(platform::SystemClock(), shell);
        app.MakeEvents();
        app.SetReplayMode(true);
        app.SetTurbo(true);
        app.StartReplay();
        const int before = app.GetFrameNumber();
        while (!app.IsQuitting()) {
            app.Exec(1);
            const Player* followed = nullptr;
            {
                NamedLockGuard exec(app.GetExecLock(), __FILE__);
                followed = app.GetFollowedReplayPlayer();
                if (followed != nullptr && followed->GetState() == GameStateResult::GetInstance()) {
                    break;
                }
            }
        }
        frames += app.GetFrameNumber() - before;
        app.RequestQuit();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_round"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplayedRoundFrames)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The time from a key record handed to the keyboard path (as the input thread does) to the
// local player's scoring of it on the exec thread (its count of right keys goes up), with the
// exec and draw threads running at their own pace (60 frames a second). The points are not the
// measure: a key that does not finish a kana yet ("n" of "ne") scores none.
void BM_KeyRecordToScore(benchmark::State& state) {
    Folder folder;
    PellumConfig* config = PellumConfig::GetInstance();
    config->rule.targetScore = 100000;
    config->cpuSpeed = 30;
    Step settings([](PellumApplication& app) {
        app.CreateWordProducer();
        app.HostSession(u"");
        app.StartSinglePlay();
        app.ApplyPlayerSettings();
    });
    Shell shell(&settings);
    Engine app(platform::SystemClock(), shell);
    app.CreateApplication();
    auto goodKeys = [&app] {
        NamedLockGuard draw(app.GetDrawLock(), __FILE__);
        return app.GetLocalPlayer()->GetGoodKeys();
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Each key has its own limit: the round's start and each new word wait for the engine.
        const auto limit = Steady::now() + std::chrono::seconds(30);
        std::int32_t key = 0;
        while (key == 0 && Steady::now() < limit) {
            const GameState* local = LocalState(app);
            if (local == GameStateTitle::GetInstance()) {
                app.HandleKeyEvent(Press(StateKeys::kEnter));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else if (local == GameStateGame::GetInstance() && !app.IsInStartDelay()) {
                key = NextKey(app);
            }
            if (key == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (key == 0) {
            state.SkipWithError("the game did not start");
            break;
        }
        const int before = goodKeys();
        state.ResumeTiming();
        app.HandleKeyEvent(Press(key));
        while (goodKeys() == before && Steady::now() < limit) {
            std::this_thread::yield();
        }
        if (goodKeys() == before) {
            state.SkipWithError("a right key was not scored");
            break;
        }
    }
    app.FreeApplication();
}
BENCHMARK(BM_KeyRecordToScore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace
