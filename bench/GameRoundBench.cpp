// The game engine without devices: frames per second of a four-player round replayed from a file
// (the exec thread alone, the replay thread feeding it without pacing), and the time from a key
// record on the input path to its player's score change with the engine's own threads running.
#include "bench/EngineBenchSupport.h"
#include "common/foundation/NamedLockGuard.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateResult.h"
#include "game/core/GameStateTitle.h"
#include "game/core/HTTPAuthorizationNone.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/Player.h"
#include "game/core/StateKeys.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Utf8.h"
#include "platform/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using Steady = std::chrono::steady_clock;
using bench::Folder;
using bench::LocalState;
using bench::NextKey;
using bench::Press;
using bench::Shell;
using bench::Step;
using bench::WaitForKeyToType;

// How often a key that was dropped is typed again, and how long a key typed may take to be
// scored before it counts as dropped (a frame takes 17 ms).
constexpr int kKeyAttempts = 5;
constexpr auto kKeyScoredWithin = std::chrono::seconds(2);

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
    int dropped = 0;
    for (auto _ : state) {
        double seconds = 0;
        bool scored = false;
        // A key that meets the start of a new word (the computer finished the word meanwhile)
        // is dropped by the word's start delay, as the game drops it: it is typed again.
        for (int attempt = 0; attempt < kKeyAttempts && !scored; ++attempt) {
            // Each key has its own limit: the round's start and each new word wait for the engine.
            const std::int32_t key = WaitForKeyToType(app, Steady::now() + std::chrono::seconds(30));
            if (key == 0) {
                break;
            }
            const int before = goodKeys();
            const auto start = Steady::now();
            app.HandleKeyEvent(Press(key));
            while (goodKeys() == before && Steady::now() < start + kKeyScoredWithin) {
                std::this_thread::yield();
            }
            scored = goodKeys() != before;
            seconds = std::chrono::duration<double>(Steady::now() - start).count();
            dropped += scored ? 0 : 1;
        }
        if (!scored) {
            state.SkipWithError("no key typed was scored");
            break;
        }
        state.SetIterationTime(seconds);
    }
    app.FreeApplication();
    state.counters["dropped"] = dropped;
}
BENCHMARK(BM_KeyRecordToScore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace
