// How long a key takes from entering the program (Qt hands the event to the main window) to the
// keyboard observer's call on the input thread that reads it, and from the key record that the
// observer hands to the game to the first presented frame that shows what the key did: median
// and 99th percentile.
#include "bench/DeviceQtSetup.h"
#include "bench/EngineBenchSupport.h"
#include "common/foundation/NamedLockGuard.h"
#include "common/framework/DirectInput.h"
#include "game/core/HTTPAuthorizationNone.h"
#include "game/core/PellumApplication.h"
#include "game/core/PellumConfig.h"
#include "game/core/PellumScreen.h"
#include "game/core/Player.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class BenchInput final : public DirectInput, public DirectInput::KeyboardObserver {
public:
    explicit BenchInput(platform::Window* window) : window_(window) { SetKeyboardObserver(this); }
    ~BenchInput() override { Destroy(); }
    platform::Window* GetHWnd() override { return window_; }
    platform::InstanceHandle GetInstance() override { return nullptr; }

    // Input thread: notes when a press was read.
    void Notify() override {
        int32_t count = 0;
        const platform::KeyEvent* records = GetKeyboardData(count);
        for (int32_t i = 0; i < count; ++i) {
            if (records[i].IsPressed()) {
                seenAt_.store(Clock::now().time_since_epoch().count());
                presses_.fetch_add(1);
            } else {
                releases_.fetch_add(1);
            }
        }
    }

    std::atomic<int64_t> seenAt_{0};
    std::atomic<int> presses_{0};
    std::atomic<int> releases_{0};

private:
    platform::Window* window_;
};

void SendKey(QWindow* window, bool press) {
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
    QCoreApplication::sendEvent(window, &event);
}

template <class Predicate> void WaitFor(Predicate done) {
    while (!done()) {
        std::this_thread::yield();
    }
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

void BM_KeyToObserver(benchmark::State& state) {
    bench::DeviceQtSetup& setup = bench::DeviceQtSetup::Get();
    BenchInput input(&setup.Window());
    input.Init(DirectInputConfig{16});
    input.Acquire();
    QWindow* window = setup.Window().TopLevel().windowHandle();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> phase(0, 16000);
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        // Keys come at any moment of the input thread's 16 ms tick.
        std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
        const int presses = input.presses_.load();
        const auto start = Clock::now();
        SendKey(window, true);
        WaitFor([&] { return input.presses_.load() > presses; });
        const double seconds =
            std::chrono::duration<double>(Clock::duration(input.seenAt_.load()) - start.time_since_epoch())
                .count();
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000.0);
        const int releases = input.releases_.load();
        SendKey(window, false);
        WaitFor([&] { return input.releases_.load() > releases; });
    }
    input.Release();
    if (!latencies.empty()) {
        state.counters["median_ms"] = Percentile(latencies, 0.5);
        state.counters["p99_ms"] = Percentile(latencies, 0.99);
        state.counters["max_ms"] = *std::max_element(latencies.begin(), latencies.end());
    }
}

// What a frame shows of the local player's keys: how many keys its mirror (the guide that
// follows the keyboard) and the player itself (the lock-step scoring) have taken, and its words
// completed (with their points).
struct KeysShown {
    int mirrorKeys = 0;
    int playerKeys = 0;
    int playerMisses = 0;
    int completeWords = 0;
};

KeysShown ReadKeysShown(PellumApplication& app) {
    NamedLockGuard draw(app.GetDrawLock(), __FILE__);
    KeysShown shown;
    const Player* local = app.GetLocalPlayer();
    if (local != nullptr) {
        const Player& mirror = app.GetMirror();
        shown.mirrorKeys = mirror.GetGoodKeys() + mirror.GetMissKeys();
        shown.playerKeys = local->GetGoodKeys() + local->GetMissKeys();
        shown.playerMisses = local->GetMissKeys();
        shown.completeWords = local->GetCompleteWords();
    }
    return shown;
}

// The game's screen, noting for every presented frame when it was presented and what it showed
// at least: the keys are read before the frame is drawn, and the frame draws what is there then
// or later (a key taken in between is counted for the next frame).
class WatchedScreen final : public PellumScreen {
public:
    explicit WatchedScreen(PellumApplication& app) : PellumScreen(app) {}

    void Draw(std::int32_t frames) override {
        const KeysShown shown = ReadKeysShown(GetApplication());
        PellumScreen::Draw(frames);
        const auto at = Clock::now();
        {
            std::lock_guard lock(mutex_);
            presented_.push_back({shown, at});
        }
        changed_.notify_all();
    }

    // The time of the first frame presented after `from` that shows `wanted`; false when none
    // comes within `limit`.
    bool WaitForFrame(Clock::time_point from, const std::function<bool(const KeysShown&)>& wanted,
                      Clock::time_point limit, Clock::time_point& at) {
        std::unique_lock lock(mutex_);
        for (;;) {
            for (const Presented& frame : presented_) {
                if (frame.at >= from && wanted(frame.shown)) {
                    at = frame.at;
                    presented_.clear();
                    return true;
                }
            }
            presented_.clear();
            if (changed_.wait_until(lock, limit) == std::cv_status::timeout) {
                return false;
            }
        }
    }

private:
    struct Presented {
        KeysShown shown;
        Clock::time_point at;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Presented> presented_;
};

// How often a key that was dropped is typed again, and how long a key typed may take to show
// before it counts as dropped (a frame takes 17 ms).
constexpr int kKeyAttempts = 5;
constexpr auto kKeyShownWithin = std::chrono::seconds(2);

// The game with its display in the benchmark's window and no other device: the key records are
// handed to the keyboard path as the input thread hands them.
class ScreenEngine final : public PellumApplication {
public:
    ScreenEngine(platform::Window* window, GameShell& shell)
        : PellumApplication(nullptr, window, platform::SystemClock(), shell,
                            std::make_unique<HTTPAuthorizationNone>(), Devices::Headless) {
        useDirectDraw = true;
    }
    ~ScreenEngine() override { FreeApplication(); }
};

// From a key record handed to the keyboard path to the end of the present of the first frame
// that shows its effect: the mirror's guide past the key, the player's scoring of it (and, for
// the last key of a word, the completed word and its points). The draw and exec loops run at
// their normal 60 frames a second; the keys come at any moment of their ticks. Single play against
// a slow computer, offscreen.
void BM_KeyRecordToPresentedFrame(benchmark::State& state) {
    bench::DeviceQtSetup& setup = bench::DeviceQtSetup::Get();
    bench::Folder folder;
    PellumConfig* config = PellumConfig::GetInstance();
    config->rule.targetScore = 100000;
    config->cpuSpeed = 30;
    bench::Step settings([](PellumApplication& app) {
        app.CreateWordProducer();
        app.HostSession(u"");
        app.StartSinglePlay();
        app.ApplyPlayerSettings();
    });
    bench::Shell shell(&settings);
    ScreenEngine app(&setup.Window(), shell);
    WatchedScreen screen(app);
    app.SetScreen(&screen);
    app.CreateApplication();

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> phase(0, 16667);
    std::vector<double> latencies;
    latencies.reserve(static_cast<size_t>(state.max_iterations));
    int dropped = 0;
    for (auto _ : state) {
        double seconds = 0;
        bool shown = false;
        // A key that meets the start of a new word is dropped by the word's start delay, as the
        // game drops it: it is typed again.
        for (int attempt = 0; attempt < kKeyAttempts && !shown; ++attempt) {
            // Each key has its own limit: the round's start and each new word wait for the engine.
            const auto limit = Clock::now() + std::chrono::seconds(30);
            std::int32_t key = 0;
            bool lastKey = false;
            KeysShown before;
            while (key == 0 &&
                   bench::WaitForKeyToType(app, limit, [] { QCoreApplication::processEvents(); })) {
                // Keys come at any moment of the loops' ticks.
                std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
                NamedLockGuard draw(app.GetDrawLock(), __FILE__);
                key = bench::KeyToType(app);
                before = ReadKeysShown(app);
                int cursor = 0;
                lastKey = app.GetMirror().GetGuide(cursor).size() == static_cast<std::size_t>(cursor) + 1;
            }
            if (key == 0) {
                break;
            }
            const auto start = Clock::now();
            app.HandleKeyEvent(bench::Press(key));
            // The key taken by the mirror and by the player; the last key of a word also
            // completes it (unless the computer changed the word first and the key missed).
            Clock::time_point shownAt = start;
            shown = screen.WaitForFrame(
                start,
                [&](const KeysShown& frame) {
                    return frame.mirrorKeys > before.mirrorKeys && frame.playerKeys > before.playerKeys &&
                           (!lastKey || frame.completeWords > before.completeWords ||
                            frame.playerMisses > before.playerMisses);
                },
                start + kKeyShownWithin, shownAt);
            seconds = std::chrono::duration<double>(shownAt - start).count();
            dropped += shown ? 0 : 1;
        }
        if (!shown) {
            state.SkipWithError("no frame showed a key typed");
            break;
        }
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000.0);
    }
    app.FreeApplication();
    QCoreApplication::processEvents();
    state.counters["dropped"] = dropped;
    if (!latencies.empty()) {
        state.counters["median_ms"] = Percentile(latencies, 0.5);
        state.counters["p99_ms"] = Percentile(latencies, 0.99);
        state.counters["max_ms"] = *std::max_element(latencies.begin(), latencies.end());
    }
}

} // namespace

BENCHMARK(BM_KeyToObserver)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyRecordToPresentedFrame)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);
