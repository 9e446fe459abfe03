// Jitter of the exec loop: the intervals between its calls over 10 s at 60 per second.
#include "common/framework/Application.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// An application with no devices whose Exec notes the time of every call, while the draw loop
// runs beside it as in the game.
class JitterApplication final : public Application {
public:
    JitterApplication() : Application(nullptr, nullptr) { calls_.reserve(4096); }
    ~JitterApplication() override { FreeApplication(); }

    // Intervals between consecutive calls in microseconds; read after FreeApplication.
    std::vector<double> Intervals() const {
        std::vector<double> intervals;
        for (size_t i = 1; i < calls_.size(); ++i) {
            intervals.push_back(std::chrono::duration<double, std::micro>(calls_[i] - calls_[i - 1]).count());
        }
        return intervals;
    }

protected:
    void Draw(int32_t) override {}
    void Exec(int32_t) override { calls_.push_back(std::chrono::steady_clock::now()); }
    platform::Guid GetApplicationGuid() override { return {}; }
    std::u16string GetSessionName() override { return u"session"; }
    std::u16string GetPlayerName() override { return u"player"; }

private:
    std::vector<std::chrono::steady_clock::time_point> calls_;
};

double Percentile(std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    const size_t index =
        std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[index];
}

void BM_ExecLoopJitter(benchmark::State& state) {
    for (auto _ : state) {
        DrawRate = 60;
        ExecRate = 60;
        std::vector<double> intervals;
        {
            JitterApplication app;
            app.CreateApplication();
            std::this_thread::sleep_for(std::chrono::seconds(10));
            app.FreeApplication();
            intervals = app.Intervals();
        }
        if (intervals.empty()) {
            state.SkipWithError("the exec loop made no calls");
            return;
        }
        state.counters["calls"] = static_cast<double>(intervals.size() + 1);
        state.counters["median_ms"] = Percentile(intervals, 0.5) / 1000.0;
        state.counters["p99_ms"] = Percentile(intervals, 0.99) / 1000.0;
        state.counters["min_ms"] = Percentile(intervals, 0.0) / 1000.0;
        state.counters["max_ms"] = *std::max_element(intervals.begin(), intervals.end()) / 1000.0;
    }
}

} // namespace

BENCHMARK(BM_ExecLoopJitter)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
