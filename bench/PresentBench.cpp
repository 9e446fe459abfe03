// The cost of presenting one 640 x 480 frame on the draw thread: copying the back surface to the
// view's next picture and scheduling its repaint.
#include "bench/DeviceQtSetup.h"
#include "common/framework/DirectDraw.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

class BenchDisplay final : public DirectDraw {
public:
    explicit BenchDisplay(platform::Window* window) : window_(window) {}
    ~BenchDisplay() override { Destroy(); }
    platform::Window* GetHWnd() override { return window_; }
    platform::InstanceHandle GetInstance() override { return nullptr; }

private:
    platform::Window* window_;
};

void BM_Present(benchmark::State& state) {
    bench::DeviceQtSetup& setup = bench::DeviceQtSetup::Get();
    const bool fullScreen = state.range(0) != 0;
    BenchDisplay display(&setup.Window());
    display.Init(DirectDrawConfig{fullScreen, 640, 480, 0});
    display.Fill(display.GetBackSurface(), 0x00406080);
    int frame = 0;
    for (auto _ : state) {
        display.Present();
        // The user-interface thread paints now and then, as it would beside the draw thread.
        if (++frame % 16 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 4);
    display.Release();
    QCoreApplication::processEvents();
}

} // namespace

BENCHMARK(BM_Present)->Arg(0)->Arg(1)->ArgName("full_screen")->Unit(benchmark::kMicrosecond);
