// The loader: which files of a folder tree become rows, and how a running scan is ended.
#include "replay_viewer/ReplayLoader.h"

#include "platform/Utf8.h"
#include "tests/replay_viewer/ReplayFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

using namespace replay_fixture;

namespace {

// Collects the rows and the ends of one loader's scans where they are emitted, on the scan's
// threads (the list takes them queued; here no Qt event crosses threads, so ThreadSanitizer sees
// every hand-over the loader makes).
class Collector {
public:
    explicit Collector(ReplayLoader& loader) {
        QObject::connect(
            &loader, &ReplayLoader::RowFound, &context_,
            [this](quint64 generation, const ReplaySummary& summary) {
                std::lock_guard<std::mutex> lock(mutex_);
                rows_[generation].push_back(summary);
            },
            Qt::DirectConnection);
        QObject::connect(
            &loader, &ReplayLoader::Finished, &context_,
            [this](quint64 generation) {
                std::lock_guard<std::mutex> lock(mutex_);
                finished_.push_back(generation);
            },
            Qt::DirectConnection);
    }
    // Waits until scan `generation` has ended.
    bool WaitForEnd(quint64 generation) {
        return WaitUntil([&] {
            std::lock_guard<std::mutex> lock(mutex_);
            return std::find(finished_.begin(), finished_.end(), generation) != finished_.end();
        });
    }
    // Every row of scan `generation`, in the order they came.
    std::vector<ReplaySummary> RowList(quint64 generation) {
        std::lock_guard<std::mutex> lock(mutex_);
        return rows_[generation];
    }
    std::map<std::u16string, ReplaySummary> Rows(quint64 generation) {
        std::map<std::u16string, ReplaySummary> byName;
        for (const ReplaySummary& row : RowList(generation)) {
            byName[row.name] = row;
        }
        return byName;
    }

private:
    std::mutex mutex_;
    std::map<quint64, std::vector<ReplaySummary>> rows_;
    std::vector<quint64> finished_;
    QObject context_;
};

TEST(ReplayLoader, ListsEveryReplayOfTheTreeWhateverTheCaseOfItsExtension) {
    TempDir dir;
    const std::string replay = ReplayFile(TwoPlayers());
    Put(dir.Path() / "game.qp", replay);
    Put(dir.Path() / "sub" / "a.qp", replay);
    Put(dir.Path() / "sub" / "deeper" / "b.Qp", replay);
    Put(dir.Path() / "UPPER.QP", replay);
    Put(dir.Path() / "broken.qp", replay.substr(0, 20));
    Put(dir.Path() / "one.qp", std::string(1, 'x'));
    Put(dir.Path() / "kib.qp", std::string(1024, 'x'));
    Put(dir.Path() / "kib1.qp", std::string(1025, 'x'));
    Put(dir.Path() / "notes.txt", replay);
    Put(dir.Path() / "qp", replay);
    Put(dir.Path() / "game.qp.bak", replay);
    std::filesystem::create_directory(dir.Path() / "folder.qp");
    // A link to a file is listed as the file; a link to a folder is not followed (the folder may
    // be anywhere, or hold the link itself).
    TempDir outside;
    Put(outside.Path() / "outside.qp", replay);
    std::filesystem::create_directory_symlink(outside.Path(), dir.Path() / "linked");
    std::filesystem::create_directory_symlink(dir.Path(), dir.Path() / "sub" / "loop");
    std::filesystem::create_symlink(dir.Path() / "game.qp", dir.Path() / "shortcut.qp");

    ReplayLoader loader;
    Collector collector(loader);
    loader.Start(FromUtf8(dir.Path().string()));
    ASSERT_TRUE(collector.WaitForEnd(1));
    const auto rows = collector.Rows(1);

    std::vector<std::u16string> names;
    for (const auto& [name, row] : rows) {
        names.push_back(name);
    }
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"UPPER.QP", u"broken.qp", u"game.qp", u"kib.qp", u"kib1.qp",
                                           u"one.qp", u"shortcut.qp", u"sub/a.qp", u"sub/deeper/b.Qp"}));
    for (const char16_t* name : {u"game.qp", u"sub/a.qp", u"sub/deeper/b.Qp", u"UPPER.QP", u"shortcut.qp"}) {
        EXPECT_EQ(rows.at(name).players, (std::vector<std::u16string>{u"たろう(Qwerty)", u"Bob(NICOLA)"}))
            << ToUtf8(name);
        EXPECT_EQ(rows.at(name).TimeText(), u"61 秒");
    }
    EXPECT_TRUE(rows.at(u"broken.qp").players.empty());
    EXPECT_EQ(rows.at(u"broken.qp").TimeText(), u"0 秒");
    EXPECT_EQ(rows.at(u"one.qp").SizeText(), u"1 KB");
    EXPECT_EQ(rows.at(u"kib.qp").SizeText(), u"1 KB");
    EXPECT_EQ(rows.at(u"kib1.qp").SizeText(), u"2 KB");
    // Finished is the scan thread's last signal, emitted just before the thread returns.
    EXPECT_TRUE(WaitUntil([&] { return !loader.IsRunning(); }));
}

// A replay whose name, or whose folder's name, is not valid UTF-8 is listed under the name with
// replacement characters, read through its true path, and marked as not leading to its file.
TEST(ReplayLoader, ListsReplaysWhoseNamesAreNotUtf8) {
    TempDir dir;
    const std::string replay = ReplayFile(TwoPlayers());
    Put(dir.Path() / "plain.qp", replay);
    Put(dir.Path() / "bad\xFF.qp", replay);
    Put(dir.Path() / "sub\xFE" / "inner.qp", replay);

    ReplayLoader loader;
    Collector collector(loader);
    loader.Start(FromUtf8(dir.Path().string()));
    ASSERT_TRUE(collector.WaitForEnd(1));
    const auto rows = collector.Rows(1);
    std::vector<std::pair<std::u16string, bool>> names;
    for (const auto& [name, row] : rows) {
        names.emplace_back(name, row.nameExact);
        EXPECT_EQ(row.players, (std::vector<std::u16string>{u"たろう(Qwerty)", u"Bob(NICOLA)"}))
            << ToUtf8(name);
        EXPECT_EQ(row.TimeText(), u"61 秒");
    }
    EXPECT_EQ(names, (std::vector<std::pair<std::u16string, bool>>{
                         {u"bad\uFFFD.qp", false}, {u"plain.qp", true}, {u"sub\uFFFD/inner.qp", false}}));
}

// Read on several threads, every replay of a larger folder arrives exactly once, with its own
// players and time.
TEST(ReplayLoader, EveryReplayArrivesOnceWithItsOwnSummary) {
    TempDir dir;
    constexpr int kFiles = 240;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "day" + std::to_string(i % 3) + "/" + std::to_string(i) + ".qp";
        Put(dir.Path() / name,
            ReplayFile({{i + 1, FromUtf8("P" + std::to_string(i)), i % 5, {1000 * i, 500}}}));
    }
    ReplayLoader loader;
    Collector collector(loader);
    loader.Start(FromUtf8(dir.Path().string()));
    ASSERT_TRUE(collector.WaitForEnd(1));
    ASSERT_EQ(collector.RowList(1).size(), static_cast<std::size_t>(kFiles));
    const auto rows = collector.Rows(1);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kFiles)); // no name twice
    for (int i = 0; i < kFiles; ++i) {
        const std::u16string name = FromUtf8("day" + std::to_string(i % 3) + "/" + std::to_string(i) + ".qp");
        const ReplaySummary& row = rows.at(name);
        ASSERT_EQ(row.players.size(), 1u) << i;
        EXPECT_EQ(row.players[0],
                  FromUtf8("P" + std::to_string(i)) + u"(" + ReplaySummary::InputMethodName(i % 5) + u")");
        EXPECT_EQ(row.totalMs, 1000 * i + 500) << i;
    }
}

TEST(ReplayLoader, AMissingFolderGivesNoRows) {
    TempDir dir;
    ReplayLoader loader;
    Collector collector(loader);
    loader.Start(FromUtf8(dir / "missing"));
    ASSERT_TRUE(collector.WaitForEnd(1));
    EXPECT_TRUE(collector.Rows(1).empty());
}

TEST(ReplayLoader, ACancelledScanStopsBeforeTheNextFileAndTheNextScanReadsAll) {
    TempDir dir;
    const std::string replay = ReplayFile(TwoPlayers());
    // More files than wait for the readers at a time: the walk waits for room when the end is
    // asked for.
    constexpr int kFiles = 100;
    for (int i = 0; i < kFiles; ++i) {
        Put(dir.Path() / (i % 2 == 0 ? "" : "sub") / (std::to_string(i) + ".qp"), replay);
    }
    ReplayLoader loader;
    Collector collector(loader);
    // Asked to end from the emitting thread when the first replay is found; no row follows.
    QObject::connect(
        &loader, &ReplayLoader::RowFound, &loader,
        [&](quint64 generation, const ReplaySummary&) {
            if (generation == 1) {
                loader.Cancel();
            }
        },
        Qt::DirectConnection);
    const std::u16string folder = FromUtf8(dir.Path().string());
    loader.Start(folder);
    ASSERT_TRUE(collector.WaitForEnd(1));
    EXPECT_EQ(collector.RowList(1).size(), 1u);

    loader.Start(folder);
    ASSERT_TRUE(collector.WaitForEnd(2));
    EXPECT_EQ(collector.RowList(2).size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(loader.GetGeneration(), 2u);
}

TEST(ReplayLoader, StopWaitsForTheScanToEnd) {
    TempDir dir;
    const std::string replay = ReplayFile(TwoPlayers());
    for (int i = 0; i < 200; ++i) {
        Put(dir.Path() / (std::to_string(i) + ".qp"), replay);
    }
    ReplayLoader loader;
    Collector collector(loader);
    loader.Start(FromUtf8(dir.Path().string()));
    loader.Stop();
    EXPECT_FALSE(loader.IsRunning());
    EXPECT_TRUE(collector.WaitForEnd(1)); // and it said so
}

} // namespace
