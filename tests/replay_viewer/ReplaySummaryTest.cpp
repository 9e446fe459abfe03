// The summary of one replay file: players with their input methods, the playing time, and what
// damaged, cut, newer and oversized files still show.
#include "replay_viewer/ReplaySummary.h"

#include "common/foundation/DiskFile.h"
#include "common/version/PellumConst.h"
#include "platform/Utf8.h"
#include "platform/myexception.h"
#include "tests/replay_viewer/ReplayFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace replay_fixture;

namespace {

// Gives each test an empty folder of its own and one way to go from bytes to a summary: the bytes
// are written below the folder, described by a DiskFile and read through ReplaySummary::FromFile.
// googletest builds a new fixture for each test, so files never carry over from one test to the
// next.
class ReplaySummaryTest : public ::testing::Test {
protected:
    // The version object is reached through GetInstance and outlives a test, so an effective
    // version left behind would carry over to the tests that follow.
    void TearDown() override {
        VersionPellum& version = PellumConst::GetInstance()->GetVersion();
        version.SetEffectiveVersion(version.GetCurrentVersion());
    }

    // The summary of a file holding `bytes`, listed below the test's folder as `name`.
    ReplaySummary Summarize(const std::string& name, const std::string& bytes,
                            std::size_t bound = MessageHolder::kMaxContentBytes) {
        // An existing file of that name is replaced, which lets the loops below reuse one name for
        // many contents.
        Put(dir_.Path() / name, bytes);
        return SummarizeExisting(name, bound);
    }
    // Writes nothing, so it also serves a file that must be read twice with different bounds, or
    // one that is no regular file.
    ReplaySummary SummarizeExisting(const std::string& name,
                                    std::size_t bound = MessageHolder::kMaxContentBytes) {
        DiskFile file(FromUtf8(dir_ / name));
        return ReplaySummary::FromFile(file, FromUtf8(dir_.Path().string()), bound);
    }

    TempDir dir_;
};

// The total is the largest sum of a single player, not the sum over players: 20000 + 20000 + 21500
// = 61500 beats 30000 + 29000 = 59000.
TEST_F(ReplaySummaryTest, AReplayOfTheGameShowsItsPlayersAndTheLongestPlayingTime) {
    const ReplaySummary summary = Summarize("game.qp", ReplayFile(TwoPlayers()));
    EXPECT_EQ(summary.name, u"game.qp");
    EXPECT_EQ(summary.players, (std::vector<std::u16string>{u"たろう(Qwerty)", u"Bob(NICOLA)"}));
    EXPECT_EQ(summary.totalMs, 61500);
    EXPECT_EQ(summary.TimeText(), u"61 秒");
}

// Ids 0 to 4 have names. An id outside them, like no player information at all, leaves the
// parentheses empty but keeps the player in the list.
TEST_F(ReplaySummaryTest, InputMethodsByIdAndPlayersWithoutInformation) {
    const struct {
        std::optional<int> methodId;
        std::u16string shown;
    } cases[] = {
        {0, u"P(Qwerty)"}, {1, u"P(JISかな)"}, {2, u"P(NICOLA)"}, {3, u"P(50音かな)"},
        {4, u"P(Dvorak)"}, {5, u"P()"},        {-1, u"P()"},      {std::nullopt, u"P()"},
    };
    // The 99 only labels the case without an id in a failure message.
    for (const auto& c : cases) {
        const ReplaySummary summary = Summarize("p.qp", ReplayFile({{7, u"P", c.methodId, {1000}}}));
        ASSERT_EQ(summary.players.size(), 1u);
        EXPECT_EQ(summary.players[0], c.shown) << (c.methodId ? *c.methodId : 99);
    }
}

TEST_F(ReplaySummaryTest, InformationAndActionsGoToThePlayersOfTheirSender) {
    // Player 2's information and actions come first and are interleaved with a stranger's
    // (sender 9, never added), whose time counts for nobody.
    MessageHolder holder;
    // The adding order fixes the order of the shown players, so player 1 stays first although
    // player 2's information arrives earlier.
    holder.Add(1, GameMessage::BuildAddPlayer(u"一"));
    holder.Add(2, GameMessage::BuildAddPlayer(u"二"));
    holder.Add(2, GameMessage::BuildPlayerInfo(0, 1, 4, {}, {}));
    // The third value of an action is its real time. The second is 0 throughout here, whereas
    // ReplayFile writes the same delta into both, so only this test tells the two apart.
    holder.Add(9, GameMessage::BuildAction({0, 0, 900000, {}}));
    holder.Add(2, GameMessage::BuildAction({0, 0, 1500, {}}));
    holder.Add(1, GameMessage::BuildPlayerInfo(0, 1, 3, {}, {}));
    holder.Add(1, GameMessage::BuildAction({0, 0, 999, {}}));
    holder.Add(2, GameMessage::BuildAction({1, 0, 600, {}}));
    ReplaySummary summary;
    summary.ReadRecords(holder);
    EXPECT_EQ(summary.players, (std::vector<std::u16string>{u"一(50音かな)", u"二(Dvorak)"}));
    // Player 2 has 1500 + 600 = 2100 and player 1 has 999. Counting the stranger would give
    // 900000.
    EXPECT_EQ(summary.totalMs, 2100);
    EXPECT_EQ(summary.TimeText(), u"2 秒");
}

// Rounding goes towards minus infinity, also below zero: -1 ms shows as -1 and -1001 ms as -2,
// where plain integer division by 1000 would give 0 and -1.
TEST_F(ReplaySummaryTest, TimesAreWholeSecondsRoundedDown) {
    const std::pair<std::int64_t, std::u16string> cases[] = {
        {0, u"0 秒"},      {999, u"0 秒"},
        {1000, u"1 秒"},   {61500, u"61 秒"},
        {-1, u"-1 秒"},    {-1000, u"-1 秒"},
        {-1001, u"-2 秒"}, {4294967296000LL, u"4294967296 秒"}, // beyond a 32-bit count of seconds
    };
    for (const auto& [ms, text] : cases) {
        ReplaySummary summary;
        summary.totalMs = ms;
        EXPECT_EQ(summary.TimeText(), text) << ms;
    }
}

TEST_F(ReplaySummaryTest, ActionTimesAddUpBeyondThirtyTwoBits) {
    // Each delta fits an int, but three of them make 6000000000, more than even an unsigned 32-bit
    // sum can hold.
    const std::vector<int> deltas(3, 2000000000);
    const ReplaySummary summary = Summarize("long.qp", ReplayFile({{5, u"L", 0, deltas}}));
    EXPECT_EQ(summary.totalMs, 6000000000LL);
}

// Sizes round up to whole KB, so 1025 bytes show as 2 KB. The largest size, 4294967295, must give
// 4194304 KB, which a round-up done in 32 bits would miss by wrapping around.
TEST_F(ReplaySummaryTest, SizeAndDateComeFromTheListing) {
    const std::pair<std::uint32_t, std::u16string> sizes[] = {
        {0, u"0 KB"}, {1, u"1 KB"}, {1024, u"1 KB"}, {1025, u"2 KB"}, {0xFFFFFFFFu, u"4194304 KB"},
    };
    for (const auto& [bytes, text] : sizes) {
        // The file is never created. Its size and time are set by hand, so the texts can only come
        // from these fields.
        DiskFile file(FromUtf8(dir_ / "none.qp"));
        file.size = bytes;
        file.lastWriteTime = DateTime(2009, 3, 7, 4, 5, 6);
        const ReplaySummary summary = ReplaySummary::FromFile(file, FromUtf8(dir_.Path().string()));
        EXPECT_EQ(summary.SizeText(), text) << bytes;
        EXPECT_EQ(summary.DateText(), u"2009/03/07 04:05:06");
        EXPECT_TRUE(summary.players.empty()); // no such file: listed all the same
    }
}

TEST_F(ReplaySummaryTest, NamesAreRelativeToTheListedFolder) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"a.qp", u"a.qp"},
        {"sub/a.qp", u"sub/a.qp"},
        {"sub/deeper/名前 の.qp", u"sub/deeper/名前 の.qp"},
    };
    for (const auto& [path, name] : cases) {
        // The files are empty: the name does not depend on anything being readable in them.
        EXPECT_EQ(Summarize(path, "").name, name);
    }
    // A folder given with a trailing slash must yield the same relative name as one without.
    DiskFile file(FromUtf8(dir_ / "x.qp"));
    EXPECT_EQ(ReplaySummary::FromFile(file, FromUtf8(dir_.Path().string() + "/")).name, u"x.qp");
}

TEST_F(ReplaySummaryTest, DamagedFilesShowWhatCouldBeRead) {
    const std::string good = ReplayFile(TwoPlayers());
    const std::string content = Inflate(good);
    // The content ends in a four-byte check value. Changing it before compressing again leaves the
    // zlib stream itself intact, so only the replay's own check fails.
    std::string wrongCheck = content;
    wrongCheck[wrongCheck.size() - 1] ^= 0x01;
    std::string newer = content;
    newer[3] = static_cast<char>(204); // version 204, big-endian
    const struct {
        const char* what;
        std::string bytes;
        std::size_t players;
        std::int64_t totalMs;
    } cases[] = {
        {"a check value that differs", Compress(wrongCheck), 2, 61500},
        {"cut inside the last record", Compress(content.substr(0, content.size() - 6)), 2, 59000},
        {"zlib's checksum missing its last byte", good.substr(0, good.size() - 1), 2, 61500},
        {"zlib stream cut within its first bytes", good.substr(0, 3), 0, 0},
        {"a newer version", Compress(newer), 0, 0},
        {"not zlib at all", "QP replay?", 0, 0},
        {"one byte", "x", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        const ReplaySummary summary = Summarize("damaged.qp", c.bytes);
        EXPECT_EQ(summary.players.size(), c.players) << c.what;
        EXPECT_EQ(summary.totalMs, c.totalMs) << c.what;
    }
}

// The summary reads the records in place; a holder filled by MessageHolder::Load and read with
// ReadRecords must come to the same players and time for every file, whole or damaged: cut at
// every length of its zlib stream and of its content, with every byte of its content changed in
// turn, with records that are no messages. One reader serves every file, as on a loader thread.
TEST_F(ReplaySummaryTest, ReadingInPlaceGivesWhatTheHolderGivesForEveryDamage) {
    const std::string good = ReplayFile(TwoPlayers());
    const std::string content = Inflate(good);
    std::vector<std::pair<std::string, std::string>> files; // what, bytes
    // Both ends are included: the empty file and the whole one.
    for (std::size_t cut = 0; cut <= good.size(); ++cut) {
        files.emplace_back("zlib stream cut at " + std::to_string(cut), good.substr(0, cut));
    }
    for (std::size_t cut = 0; cut <= content.size(); ++cut) {
        files.emplace_back("content cut at " + std::to_string(cut), Compress(content.substr(0, cut)));
    }
    for (std::size_t at = 0; at < content.size(); ++at) {
        std::string changed = content;
        // Even offsets flip the lowest bit, for values that are off by one; odd offsets flip the
        // highest, for large jumps.
        changed[at] = static_cast<char>(changed[at] ^ (at % 2 == 0 ? 0x01 : 0x80));
        files.emplace_back("content byte " + std::to_string(at) + " changed", Compress(changed));
    }
    std::string foreign = content.substr(0, content.size() - 4);
    // The explicit length is needed because the literal holds zero bytes, at the first of which
    // the string would otherwise end. 0x65 is 101, the id of the first player, so the sender is a
    // known one.
    foreign += std::string("\0\0\0\x65\0\0\0\x09\0\0\0\x04\0\0\0\0", 16); // a record of kind 9
    files.emplace_back("a record of no known kind", Compress(foreign + content.substr(content.size() - 4)));
    // The long replay followed by the short one shows whether the shared reader keeps anything
    // from an earlier, larger file.
    files.emplace_back("a bigger replay after the others",
                       ReplayFile({{3, u"Long", 4, std::vector<int>(3000, 7)}, {4, u"Short", 1, {5}}}));
    files.emplace_back("the replay itself again", good);

    // Declared outside the loop on purpose: a new reader for each file would hide state left over
    // from the file before.
    ReplayReader reader;
    for (const auto& [what, bytes] : files) {
        Put(dir_.Path() / "r.qp", bytes);
        DiskFile file(FromUtf8(dir_ / "r.qp"));
        const ReplaySummary inPlace = ReplaySummary::FromFile(file, FromUtf8(dir_.Path().string()), reader);

        MessageHolder holder;
        std::istringstream in(bytes);
        // Damage may make Load throw. The exception is dropped because the records the holder has
        // by then are what the summary is compared with.
        try {
            holder.Load(in);
        } catch (const myexception&) {
        }
        ReplaySummary fromHolder;
        fromHolder.ReadRecords(holder);
        EXPECT_EQ(inPlace.players, fromHolder.players) << what;
        EXPECT_EQ(inPlace.totalMs, fromHolder.totalMs) << what;
    }
}

TEST_F(ReplaySummaryTest, AReplayThatInflatesBeyondTheBoundIsNotReadWhole) {
    const std::string file = ReplayFile({{3, u"Long", 0, std::vector<int>(400, 1000)}});
    // Makes sure the bound of 4096 is really exceeded; otherwise the next check would prove
    // nothing.
    ASSERT_GT(Inflate(file).size(), 4096u);
    EXPECT_TRUE(Summarize("big.qp", file, 4096).players.empty());
    // The same file under the default bound gives 400 * 1000 ms, so it was the bound that kept the
    // players out.
    EXPECT_EQ(SummarizeExisting("big.qp").totalMs, 400000);
}

TEST_F(ReplaySummaryTest, ANamedPipeIsListedWithoutWaitingForAWriter) {
    const std::string pipe = dir_ / "pipe.qp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer opens it, so the call runs on its
    // own thread where a hang can be timed. The future's destructor waits for that thread, so a
    // blocked reader has to be released before the test returns.
    auto summary = std::async(std::launch::async, [&] { return SummarizeExisting("pipe.qp"); });
    if (summary.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Give the waiting reader its end of file so the test can end.
        ::close(::open(pipe.c_str(), O_WRONLY));
        FAIL() << "the summary waits for a writer";
    }
    EXPECT_TRUE(summary.get().players.empty());
}

} // namespace
