// How long a key takes from entering the program (Qt hands the event to the main window) to the
// keyboard observer's call on the input thread that reads it: median and 99th percentile.
#include "bench/DeviceQtSetup.h"
#include "common/framework/DirectInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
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

} // namespace

BENCHMARK(BM_KeyToObserver)->Iterations(400)->UseManualTime()->Unit(benchmark::kMillisecond);
