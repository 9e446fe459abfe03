// The replay viewer's scan of a folder of replays: the loader alone (10,000 four-player replays,
// and 1,000 to show what its memory grows with), and the list filled from it as the user sees it.
// Run with --benchmark_repetitions=3 for medians.
#include "game/message/GameMessage.h"
#include "game/message/MessageHolder.h"
#include "platform/Utf8.h"
#include "replay_viewer/COlvaneView.h"
#include "replay_viewer/OlvaneConfig.h"
#include "replay_viewer/ReplayLoader.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kPerFolder = 100;
constexpr int kPlayers = 4;

// Half a minute of a four-player round as the game records it: every player added with their
// information, then one action per player and frame (60 a second), a key in every fifth.
std::string SessionReplay() {
    MessageHolder holder;
    const char16_t* const names[kPlayers] = {u"たろう", u"Bob", u"はなこ", u"CPU20"};
    for (int player = 1; player <= kPlayers; ++player) {
        holder.Add(player, GameMessage::BuildAddPlayer(names[player - 1]));
    }
    for (int player = 1; player <= kPlayers; ++player) {
        holder.Add(player, GameMessage::BuildPlayerInfo(0.5 * player, 3, player % 5, {}, {}));
    }
    for (int frame = 0; frame < 30 * 60; ++frame) {
        for (int player = 1; player <= kPlayers; ++player) {
            std::vector<KeyCode> keys;
            if ((frame + player) % 5 == 0) {
                keys.push_back(static_cast<KeyCode>(0x1E + frame % 20));
            }
            holder.Add(player, GameMessage::BuildAction({frame, 16, 17, keys}));
        }
    }
    std::ostringstream out;
    holder.Save(out);
    return out.str();
}

// A folder of `count` replays (subfolders of 100), made once for the whole run.
class ReplayFolder {
public:
    static ReplayFolder& Get(int count) {
        static std::map<int, std::unique_ptr<ReplayFolder>> folders;
        std::unique_ptr<ReplayFolder>& folder = folders[count];
        if (!folder) {
            folder.reset(new ReplayFolder(count));
        }
        return *folder;
    }
    std::u16string Path() const { return FromUtf8(dir_.Path().string()); }
    std::size_t FileBytes() const { return fileBytes_; }

private:
    explicit ReplayFolder(int count) {
        const std::string replay = SessionReplay();
        fileBytes_ = replay.size();
        for (int i = 0; i < count; ++i) {
            const std::filesystem::path sub = dir_.Path() / ("day" + std::to_string(i / kPerFolder));
            std::filesystem::create_directories(sub);
            std::ofstream(sub / ("round" + std::to_string(i) + ".qp"), std::ios::binary) << replay;
        }
    }
    TempDir dir_;
    std::size_t fileBytes_ = 0;
};

double MiB(long kib) {
    return static_cast<double>(kib) / 1024.0;
}

long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// User and system time of the whole process (every thread), in seconds.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long CurrentRssKiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

QApplication& Application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication application(argc, argv);
    return application;
}

// The loader alone: every replay of a folder of state.range(0) read and summarised, the rows
// counted (not kept) where they are emitted. scan_rss_MiB is the most the process's resident
// memory stood above its level before the scan, looked at with every 50th row: the loader's own
// memory, since no row is kept.
void BM_LoaderScan(benchmark::State& state) {
    ReplayFolder& folder = ReplayFolder::Get(static_cast<int>(state.range(0)));
    ReplayLoader loader;
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    std::atomic<std::size_t> rows{0};
    std::atomic<long> highest{0};
    const auto lookAtMemory = [&] {
        const long now = CurrentRssKiB();
        long seen = highest.load();
        while (now > seen && !highest.compare_exchange_weak(seen, now)) {
        }
    };
    QObject::connect(
        &loader, &ReplayLoader::RowFound, &loader,
        [&](quint64, const ReplaySummary&) {
            if (rows.fetch_add(1) % 50 == 0) {
                lookAtMemory();
            }
        },
        Qt::DirectConnection);
    QObject::connect(
        &loader, &ReplayLoader::Finished, &loader,
        [&](quint64) {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
            ended.notify_one();
        },
        Qt::DirectConnection);
    const long before = CurrentRssKiB();
    highest = before;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        rows = 0;
        finished = false;
        loader.Start(folder.Path());
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait(lock, [&] { return finished; });
    }
    loader.Stop();
    state.counters["cpu_s_per_scan"] =
        (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["replays"] = static_cast<double>(rows.load());
    state.counters["file_KiB"] = static_cast<double>(folder.FileBytes()) / 1024.0;
    state.counters["scan_rss_MiB"] = MiB(highest.load() - before);
    state.counters["replays_per_s"] =
        benchmark::Counter(static_cast<double>(rows.load()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoaderScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The list as the user sees it: from the reload until the last of the 10,000 rows is in.
void BM_ListFill(benchmark::State& state) {
    ReplayFolder& folder = ReplayFolder::Get(10000);
    Application();
    OlvaneConfig::GetInstance()->Path = folder.Path();
    const long before = CurrentRssKiB();
    auto view = std::make_unique<COlvaneView>(u"");
    view->OnInitialUpdate();
    view->StopLoader();
    long filled = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        view->StartLoader();
        while (view->IsLoading()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        filled = CurrentRssKiB();
    }
    state.counters["cpu_s_per_fill"] =
        (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(view->topLevelItemCount());
    state.counters["list_rss_MiB"] = MiB(filled - before);
    state.counters["peak_rss_MiB"] = MiB(PeakRssKiB());
    view.reset();
    OlvaneConfig::DeleteInstance();
}
BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
