// Replays: the file written at shut-down (folder, name, when), a replay refused at the start, the
// replay thread's pacing on virtual time, a replay that cannot go on, a replay whose shown player
// leaves, and a recorded round played back to the same scores.
#include "common/foundation/DateTime.h"
#include "common/foundation/FileCoderCompress.h"
#include "common/foundation/file_error.h"
#include "common/wordstore/Word.h"
#include "game/core/GameStateGame.h"
#include "game/core/GameStateNotStart.h"
#include "game/core/GameStateResult.h"
#include "game/core/GameStateTitle.h"
#include "game/core/StateKeys.h"
#include "platform/Utf8.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

#include "EngineTestSupport.h"
#include "tests/game/message/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>

#include <unistd.h>

namespace {

using namespace engine;

constexpr std::uint32_t kFrameMs = 16;

// ---------------------------------------------------------------------------------------------
// The file's folder and name

TEST(ReplayFilePath, TheNameGetsTheLocalTimeOnlyWithTimeStamps) {
    struct Case {
        const char16_t* name;
        bool timeStamp;
        DateTime now;
        const char16_t* path;
    };
    const DateTime christmas(2008, 12, 25, 9, 30, 0);
    const Case cases[] = {
        {u"replay\\replay.qp", false, christmas, u"replay\\replay.qp"},
        {u"replay\\replay.qp", true, christmas, u"replay\\replay20081225093000.qp"},
        {u"replay/replay.qp", true, christmas, u"replay/replay20081225093000.qp"},
        {u"/home/a/replay/game.qp", true, christmas, u"/home/a/replay/game20081225093000.qp"},
        {u"replay.qp", true, christmas, u"replay20081225093000.qp"},
        {u"replay/match.old.qp", true, christmas, u"replay/match.old20081225093000.qp"},
        // Single digits are padded; a "." of a folder is not the file's extension.
        {u"my.replays/replay", true, DateTime(2009, 1, 2, 3, 4, 5), u"my.replays/replay20090102030405"},
        {u"my.replays/replay", false, christmas, u"my.replays/replay"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PellumApplication::ReplayFilePath(c.name, c.timeStamp, c.now), c.path) << ToUtf8(c.name);
    }
}

class EngineReplay : public EngineFixture {
protected:
    void TearDown() override {
        config->SetReplayName(u"replay\\replay.qp");
        EngineFixture::TearDown();
    }

    // Starts a replay of `path` as the command line's "file" does.
    void StartReplayOf(TestEngine& app, const std::filesystem::path& path) {
        PellumConst::GetInstance()->SetOption(u"file", FromUtf8(path.string()));
        app.MakeEvents();
        app.Initialize();
    }

    // Runs Exec on a thread of its own, as the program's exec thread calls it, one virtual frame
    // a call, until the program quits or 100 calls went by, and waits for the window's close. A
    // replay that never ends is stopped here, so that the test goes on; false then. `execCalls`
    // gets the calls made.
    static bool ExecUntilClosed(TestEngine& app, platform::VirtualClock& clock, RecordingWindow& window,
                                int& execCalls) {
        execCalls = 0;
        std::thread exec([&] {
            for (; execCalls < 100 && !app.IsQuitting(); ++execCalls) {
                app.Exec(1);
                clock.Advance(kFrameMs);
            }
        });
        const bool closed = window.WaitForClose(30000);
        if (!closed) {
            app.RequestQuit(); // the test's own way out of the wait
        }
        exec.join();
        return closed;
    }

    platform::VirtualClock clock_;
    RecordingShell shell_;
    RecordingWindow window_;
    std::unique_ptr<ScriptedStep> settings_;
};

// ---------------------------------------------------------------------------------------------
// Writing at shut-down

TEST_F(EngineReplay, TheReplayIsWrittenOnlyWhenAskedForAndAfterACompletedStartUp) {
    struct Case {
        const char* label;
        bool saveReplay;
        bool started;
        bool timeStamp;
        bool fileWritten;
    };
    const Case cases[] = {
        {"saved", true, true, false, true},
        {"saved with the time", true, true, true, true},
        // The folder is made even when nothing is written.
        {"SaveReplay off", false, true, false, false},
        {"start-up never completed", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all("replay");
        config->saveReplay = c.saveReplay;
        config->replayTimeStanp = c.timeStamp;
        config->SetReplayName(u"replay\\replay.qp");
        {
            TestEngine app(clock_, shell_, &window_);
            app.MakeEvents();
            app.GetMessageHolder().Add(3, GameMessage::BuildAddPlayer(u"alice"));
            if (c.started) {
                app.MarkStarted();
            }
            // The application's shut-down writes the replay.
        }
        ASSERT_TRUE(std::filesystem::is_directory("replay"));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("replay")) {
            names.push_back(entry.path().filename().string());
        }
        if (!c.fileWritten) {
            EXPECT_TRUE(names.empty());
            continue;
        }
        ASSERT_EQ(names.size(), 1u);
        if (c.timeStamp) {
            EXPECT_TRUE(std::regex_match(names[0], std::regex("replay20[0-9]{12}\\.qp"))) << names[0];
        } else {
            EXPECT_EQ(names[0], "replay.qp");
        }
        // The setting keeps its value; the file holds what the session recorded.
        EXPECT_EQ(config->GetReplayName(), u"replay\\replay.qp");
        std::ifstream in("replay/" + names[0], std::ios::binary);
        MessageHolder loaded;
        loaded.Load(in);
        const std::vector<replay_test::Entry> entries = replay_test::Drain(loaded);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].sender, 3);
        EXPECT_EQ(entries[0].message.GetAddPlayerName(), u"alice");
    }
}

TEST_F(EngineReplay, AReplayThatCannotBeWrittenIsLoggedAndTheOldFileStays) {
    LogCapture log;
    TempDir::WriteFile("replay", "not a folder");
    config->saveReplay = true;
    config->SetReplayName(u"replay/replay.qp");
    {
        TestEngine app(clock_, shell_, &window_);
        app.MakeEvents();
        app.MarkStarted();
        // The shut-down writes the replay; the failure is only logged.
    }
    EXPECT_EQ(log.Texts(1, "Application: リプレイデータ保存に失敗しました。"),
              std::vector<std::string>{"Application: リプレイデータ保存に失敗しました。[" +
                                       std::to_string(ENOTDIR) + "]"});

    // An existing file that cannot be replaced (a read-only folder) stays as it was.
    std::filesystem::create_directory("kept");
    TempDir::WriteFile("kept/replay.qp", "old");
    config->SetReplayName(u"kept/replay.qp");
    std::filesystem::permissions("kept",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        TestEngine app(clock_, shell_, &window_);
        app.MakeEvents();
        app.MarkStarted();
        // The shut-down writes the replay; the failure is only logged.
    }
    std::filesystem::permissions("kept", std::filesystem::perms::owner_all);
    if (::geteuid() != 0) {
        EXPECT_EQ(TempDir::ReadFile("kept/replay.qp"), "old");
        EXPECT_EQ(log.Texts(1, "Application: リプレイデータ保存に失敗しました。").size(), 2u);
    }
}

// ---------------------------------------------------------------------------------------------
// Refused at the start

// The inflated content compressed as the writer does.
std::string Compressed(const std::string& content) {
    std::istringstream in(content);
    std::ostringstream out;
    FileCoderCompress().Encode(in, out);
    return out.str();
}

TEST_F(EngineReplay, AReplayThatFailsItsChecksShowsWhyAndStartsNothing) {
    using replay_test::Record;
    using replay_test::WithCheck;
    const std::string alice = Record(5, GameMessage::typeAddPlayer, {'a', 'l', 'i', 'c', 'e'});
    struct Case {
        const char* label;
        std::string file;
        const char16_t* thrown;
        const char16_t* shown; // the message box before the exception (none: empty)
    };
    auto infoFile = [](int fileVersion, int infoVersion) {
        PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(fileVersion);
        MessageHolder holder;
        holder.Add(5, GameMessage::BuildAddPlayer(u"alice"));
        holder.Add(5, GameMessage::BuildGameInfo(Rule(), 7, 0, true, infoVersion));
        std::ostringstream out;
        holder.Save(out);
        PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(203);
        return out.str();
    };
    std::string flipped = WithCheck(replay_test::BigEndian(203) + alice);
    flipped[20] ^= 1;
    const Case cases[] = {
        {"check value differs", Compressed(flipped), MessageHolder::kInvalidDataText, u""},
        {"newer file version", Compressed(WithCheck(replay_test::BigEndian(204) + alice)),
         MessageHolder::kNewerVersionText, u""},
        {"cut short", Compressed(replay_test::BigEndian(203) + alice.substr(0, 10)), u"File Error.", u""},
        {"recorded with version 202", infoFile(202, 202), PellumApplication::kExitText,
         GameMessage::kReplayVersionRefusal},
        {"game information newer than the file", infoFile(190, 203), PellumApplication::kExitText,
         GameMessage::kReplayVersionRefusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir::WriteFile("bad.qp", c.file);
        shell_.messages.clear();
        shell_.titles.clear();
        {
            TestEngine app(clock_, shell_, &window_);
            try {
                StartReplayOf(app, std::filesystem::current_path() / "bad.qp");
                ADD_FAILURE() << "started";
            } catch (const myexception& e) {
                EXPECT_EQ(std::u16string(e.what()), c.thrown);
            }
            // No title, no thread: nobody joins and no round can start.
            EXPECT_TRUE(shell_.titles.empty());
            EXPECT_EQ(shell_.messages, std::u16string(c.shown).empty()
                                           ? std::vector<std::u16string>{}
                                           : std::vector<std::u16string>{c.shown});
            NamedLockGuard exec(app.GetExecLock(), __FILE__);
            EXPECT_TRUE(app.GetRoster().empty());
        }
        std::filesystem::current_path(dir_.Path());
        PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(203);
    }
}

TEST_F(EngineReplay, AReplayOfAnOlderVersionPlaysAtThatVersion) {
    PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(190);
    {
        MessageHolder holder;
        holder.Add(5, GameMessage::BuildAddPlayer(u"alice"));
        holder.Add(5, GameMessage::BuildGameInfo(Rule(), 7, 0, true, 190));
        std::ofstream out("old.qp", std::ios::binary);
        holder.Save(out);
    }
    PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(203);
    TestEngine app(clock_, shell_, &window_);
    StartReplayOf(app, std::filesystem::current_path() / "old.qp");
    EXPECT_TRUE(shell_.messages.empty());
    EXPECT_EQ(shell_.titles, std::vector<std::u16string>{u"old.qp - Quellan"});
    EXPECT_EQ(PellumConst::GetInstance()->EffectiveVersion(), 190);
    EXPECT_TRUE(window_.WaitForClose());
}

// ---------------------------------------------------------------------------------------------
// Pacing

// Notes the virtual time at which each action of a replay was handed to the dispatcher.
class DispatchTimes final : public LogWriter {
public:
    explicit DispatchTimes(platform::VirtualClock& clock) : clock_(clock), previous_(g_logWriter) {
        threshold = 4;
        g_logWriter = this;
    }
    ~DispatchTimes() override { g_logWriter = previous_; }

    void Log(const std::u16string&, int, const std::u16string& text, int) override {
        std::lock_guard lock(mutex_);
        if (text.starts_with(u"ID[")) {
            sender_ = ToUtf8(text.substr(3, text.size() - 4));
        } else if (text == u"Actionメッセージ再生終了") {
            times_[sender_].push_back(clock_.Peek());
        } else if (text.starts_with(u"フレーム[3]")) {
            ++thirdFrameTaken_;
        }
    }
    std::map<std::string, std::vector<std::uint32_t>> Times() {
        std::lock_guard lock(mutex_);
        return times_;
    }
    int Dispatched() {
        std::lock_guard lock(mutex_);
        int count = 0;
        for (const auto& [sender, times] : times_) {
            count += static_cast<int>(times.size());
        }
        return count;
    }
    int ThirdFrameTaken() {
        std::lock_guard lock(mutex_);
        return thirdFrameTaken_;
    }

private:
    platform::VirtualClock& clock_;
    LogWriter* previous_;
    std::mutex mutex_;
    std::string sender_;
    std::map<std::string, std::vector<std::uint32_t>> times_;
    int thirdFrameTaken_ = 0;
};

GameMessage Action(int frame, int waitMs, std::vector<KeyCode> keys = {}) {
    GameMessage::ActionFields fields;
    fields.frame = frame;
    fields.typingTime = 0;
    fields.realTime = waitMs;
    fields.keys = std::move(keys);
    return GameMessage::BuildAction(fields);
}

TEST_F(EngineReplay, TheFollowedPlayerKeepsTheRecordedTimeTheOthersOnlyTheFrame) {
    // alice (5) is added first and followed; bob's (7) long waits must never hold him back.
    {
        MessageHolder holder;
        holder.Add(5, GameMessage::BuildAddPlayer(u"alice"));
        holder.Add(7, GameMessage::BuildAddPlayer(u"bob"));
        holder.Add(5, Action(1, 100));
        holder.Add(7, Action(1, 5000));
        holder.Add(5, Action(2, 50));
        holder.Add(7, Action(2, 5000));
        holder.Add(5, Action(3, 30));
        holder.Add(7, Action(3, 7000));
        std::ofstream out("paced.qp", std::ios::binary);
        holder.Save(out);
    }
    struct Case {
        const char* label;
        bool turbo;
        std::vector<std::uint32_t> times; // of alice's and of bob's three actions
    };
    // Sleeps move the virtual time (nothing else does until the frame): alice's first action
    // goes once more than 100 ms have passed, the second once more than 150 ms have passed since
    // the start (the start moves by the recorded waits, so the extra millisecond does not add
    // up), the third, which waits for frame 2, once more than 180 ms have. With Tab held the
    // recorded waits count as none.
    const Case cases[] = {
        {"recorded pace", false, {1101, 1151, 1181}},
        {"turbo", true, {1001, 1001, 1001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        platform::VirtualClock clock(1000);
        DispatchTimes times(clock);
        RecordingWindow window;
        {
            TestEngine app(clock, shell_, &window);
            app.SetTurbo(c.turbo);
            StartReplayOf(app, std::filesystem::current_path() / "paced.qp");
            // Frames 1 and 2 need nothing of Exec; the third frame's actions wait for frame 2.
            ASSERT_TRUE(WaitUntil([&] { return times.Dispatched() == 4 && times.ThirdFrameTaken() == 1; }));
            EXPECT_EQ(times.Dispatched(), 4);
            EXPECT_EQ(app.GetFrameNumber(), 1);
            // One lock-step frame (both players' first actions) lets frame 3's actions through.
            app.Exec(1);
            EXPECT_EQ(app.GetFrameNumber(), 2);
            ASSERT_TRUE(WaitUntil([&] { return times.Dispatched() == 6; }));
            EXPECT_TRUE(window.WaitForClose());
        }
        std::filesystem::current_path(dir_.Path());
        const auto all = times.Times();
        EXPECT_EQ(all.at("5"), c.times);
        // bob's actions go as soon as alice's before them went: never later for his own waits.
        EXPECT_EQ(all.at("7"), c.times);
    }
}

TEST_F(EngineReplay, EachReplayedActionIsDumpedBetweenTwoRulesAtLevelThree) {
    // Two keys make 20 field bytes: a whole line of sixteen and a line of four.
    GameMessage::ActionFields fields;
    fields.frame = 1;
    fields.typingTime = 0;
    fields.realTime = 258;
    fields.keys = {30, 0x1234};
    {
        MessageHolder holder;
        holder.Add(5, GameMessage::BuildAddPlayer(u"alice"));
        holder.Add(5, GameMessage::BuildAction(fields));
        std::ofstream out("dumped.qp", std::ios::binary);
        holder.Save(out);
    }
    LogCapture log;
    {
        TestEngine app(clock_, shell_, &window_);
        app.SetTurbo(true);
        StartReplayOf(app, std::filesystem::current_path() / "dumped.qp");
        EXPECT_TRUE(window_.WaitForClose());
    }
    std::filesystem::current_path(dir_.Path());
    // What the replay thread logged from the record's wait time to its dispatch.
    const std::vector<LogCapture::Line> lines = log.Lines();
    const auto from = std::find_if(lines.begin(), lines.end(),
                                   [](const LogCapture::Line& line) { return line.text == "waittime[258]"; });
    ASSERT_NE(from, lines.end());
    const auto to = std::find_if(from, lines.end(), [](const LogCapture::Line& line) {
        return line.text == "OnGameMessage呼び出し直前";
    });
    ASSERT_NE(to, lines.end());
    std::vector<std::pair<int, std::string>> dumped;
    for (auto line = std::next(from); line != to; ++line) {
        dumped.emplace_back(line->level, line->text);
    }
    const std::string rule = "------------------ message --------------------";
    const std::vector<std::pair<int, std::string>> expected = {
        {3, rule},
        {3, "01 00 00 00 00 00 00 00 02 01 00 00 1e 00 00 00 "},
        {3, "34 12 00 00 "},
        {3, rule},
    };
    EXPECT_EQ(dumped, expected);
}

// ---------------------------------------------------------------------------------------------
// A replay that cannot go on

TEST_F(EngineReplay, AReplayWhoseNextRecordTheGameCanNeverReachEndsWithTheReason) {
    // alice (5) and bob (7). Whatever Exec waits for next lies in the file behind alice's action
    // of frame 40, which is held until the game reaches frame 39.
    using Records = std::vector<std::pair<int, GameMessage>>;
    // Frames 1 and 2 play; frame 3 waits for both players' actions.
    const Records actions = {{5, Action(1, 0)}, {7, Action(1, 0)},  {5, Action(2, 0)},
                             {7, Action(2, 0)}, {5, Action(40, 0)}, {7, Action(3, 0)}};
    // Both press Enter on the title in frame 1: the game starts and waits, inside that frame, for
    // both players' proposals of the first word.
    const Records words = {{5, Action(1, 0, {StateKeys::kEnter})},
                           {7, Action(1, 0, {StateKeys::kEnter})},
                           {5, Action(40, 0)},
                           {5, GameMessage::BuildWord(u"柿", u"かき")},
                           {7, GameMessage::BuildWord(u"雲", u"くも")}};
    struct Case {
        const char* label;
        bool playAlong;
        const Records& records; // after both players were added
        int played;             // the records played of them
        int execCalls;          // the calls of Exec until the replay ended (the last one waited)
        int gameFrame;          // the frame at which the game waits
    };
    const Case cases[] = {
        {"an action", false, actions, 4, 3, 3},
        // The user's own player types along: Exec sends its actions itself before it waits.
        {"an action, with a play-along player", true, actions, 4, 3, 3},
        {"the proposals of a word", false, words, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        config->replayLocal = c.playAlong;
        {
            MessageHolder holder;
            holder.Add(5, GameMessage::BuildAddPlayer(u"alice"));
            holder.Add(7, GameMessage::BuildAddPlayer(u"bob"));
            for (const auto& [sender, message] : c.records) {
                holder.Add(sender, message);
            }
            std::ofstream out("stalled.qp", std::ios::binary);
            holder.Save(out);
        }
        LogCapture log;
        platform::VirtualClock clock;
        RecordingWindow window;
        {
            TestEngine app(clock, shell_, &window);
            app.SetTurbo(true);
            StartReplayOf(app, std::filesystem::current_path() / "stalled.qp");
            // Everything before alice's action of frame 40 is delivered without Exec.
            ASSERT_TRUE(log.WaitFor("フレーム[40]"));
            int execCalls = 0;
            EXPECT_TRUE(ExecUntilClosed(app, clock, window, execCalls)) << "the replay never ended";
            EXPECT_EQ(execCalls, c.execCalls);
        }
        std::filesystem::current_path(dir_.Path());
        EXPECT_EQ(log.Texts(1, "PellumApplication ReplayThread"),
                  std::vector<std::string>{
                      "PellumApplication ReplayThread: 再生を続けられません。ゲームはフレーム[" +
                      std::to_string(c.gameFrame) +
                      "]でメッセージを待っていますが、次の記録はID[5]のフレーム[40]です。"
                      "再生を終了します"});
        // The held record and those after it were never played.
        EXPECT_EQ(log.Count("Actionメッセージ再生終了") + log.Count("typeGameMessage 開始"), c.played);
    }
    config->replayLocal = false;
}

// ---------------------------------------------------------------------------------------------
// A recorded round played back

struct FinalScore {
    std::u16string name;
    int point;
    int totalPoint;
    int completeWords;
    bool operator==(const FinalScore&) const = default;
};

std::vector<FinalScore> Scores(PellumApplication& app) {
    NamedLockGuard exec(app.GetExecLock(), __FILE__);
    std::vector<FinalScore> scores;
    for (Player* player : app.GetRoster()) {
        scores.push_back(
            {player->GetName(), player->GetPoint(), player->GetTotalPoint(), player->GetCompleteWords()});
    }
    return scores;
}

bool AllInResult(PellumApplication& app) {
    NamedLockGuard exec(app.GetExecLock(), __FILE__);
    const std::vector<Player*>& roster = app.GetRoster();
    return !roster.empty() && std::all_of(roster.begin(), roster.end(), [](const Player* p) {
        return p->GetState() == GameStateResult::GetInstance();
    });
}

bool LocalPlayerStarted(PellumApplication& app) {
    NamedLockGuard exec(app.GetExecLock(), __FILE__);
    const Player* local = app.GetLocalPlayer();
    return local != nullptr && local->GetState() != GameStateNotStart::GetInstance();
}

TEST_F(EngineReplay, ARecordedRoundPlaysBackToItsFinalScoresEveryTime) {
    config->cpu = true;
    config->cpuSpeed = 300;
    config->rule.targetScore = 300;
    config->SetPlayerName(u"たろう");
    config->saveReplay = true;
    config->replayTimeStanp = false;
    config->SetReplayName(u"replay\\replay.qp");

    // The recording: the player presses Enter on the title and types one key a frame; a few
    // frames after the result the program closes and writes the replay.
    std::vector<FinalScore> recorded;
    {
        TestEngine app(clock_, shell_, &window_);
        settings_ = StartSinglePlay(app, shell_);
        int afterResult = -1;
        for (int i = 0; i < 20000 && afterResult < 30; ++i) {
            Player* local = app.GetLocalPlayer();
            if (local->GetState() == GameStateTitle::GetInstance() && !local->IsReady()) {
                app.PushTypedKeys({StateKeys::kEnter});
            } else if (local->GetState() == GameStateGame::GetInstance() && !app.IsInStartDelay()) {
                app.PushTypedKeys(NextKey(app, app.GetMirror()));
            }
            app.Exec(1);
            clock_.Advance(kFrameMs);
            if (afterResult >= 0) {
                ++afterResult;
            } else if (local->GetState() == GameStateResult::GetInstance()) {
                recorded = Scores(app);
                afterResult = 0;
            }
        }
        ASSERT_EQ(afterResult, 30) << "the round never ended";
    }
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_GT(recorded[0].completeWords + recorded[1].completeWords, 0);
    const std::filesystem::path file = std::filesystem::current_path() / "replay" / "replay.qp";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));

    // Played back twice: the recorded players, their keys frame by frame, the same result.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::vector<FinalScore> played;
        LogCapture log;
        {
            platform::VirtualClock clock;
            TestEngine app(clock, shell_, &window_);
            StartReplayOf(app, file);
            // Exec has no frame to run until the replay thread has added the recorded players;
            // on a busy machine the loop below could otherwise use up its frames before that.
            ASSERT_TRUE(WaitUntil([&] { return LocalPlayerStarted(app); }));
            for (int i = 0; i < 20000 && !AllInResult(app) && !app.IsQuitting(); ++i) {
                app.Exec(1);
                clock.Advance(kFrameMs);
            }
            ASSERT_TRUE(AllInResult(app));
            played = Scores(app);
        }
        std::filesystem::current_path(dir_.Path());
        EXPECT_EQ(played, recorded);
        // The recording program's own player is shown throughout: the playback never shows
        // another in its place, nor ends before its records.
        EXPECT_EQ(log.Texts(0, "PellumApplication ReplayThread:"), std::vector<std::string>{});
        // A replay run writes no replay of its own over the one it played.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("replay"),
                                std::filesystem::directory_iterator{}),
                  1);
    }
}

// ---------------------------------------------------------------------------------------------
// A replay whose shown player leaves

// The round as every player of it played it: alice (5), bob (7) and carol (9) join and take frame
// 1; alice leaves; bob and carol press Enter on the title in frame 2 (the game starts) and propose
// the first word, bob types it in frame 4, both propose the next, and two empty frames follow.
// The three players are added in `addOrder`; the first added is shown. Saved as `path`.
void SaveLeavingRound(const std::vector<int>& addOrder, const std::string& path) {
    const std::map<int, std::u16string> names = {{5, u"alice"}, {7, u"bob"}, {9, u"carol"}};
    MessageHolder holder;
    for (int id : addOrder) {
        holder.Add(id, GameMessage::BuildAddPlayer(names.at(id)));
    }
    for (int id : addOrder) {
        holder.Add(id, GameMessage::BuildPlayerInfo(0, 0, 0, {}, {}));
    }
    for (int id : {5, 7, 9}) {
        holder.Add(id, Action(1, 0));
    }
    holder.Add(5, GameMessage::BuildDestroyPlayer());
    holder.Add(7, Action(2, 0, {StateKeys::kEnter}));
    holder.Add(9, Action(2, 0, {StateKeys::kEnter}));
    holder.Add(7, GameMessage::BuildWord(u"柿", u"かき"));
    holder.Add(9, GameMessage::BuildWord(u"雲", u"くも"));
    holder.Add(7, Action(3, 0));
    holder.Add(9, Action(3, 0));
    holder.Add(7, Action(4, 0, typing::Keys(typing::Layout::Qwerty, u"kaki")));
    holder.Add(9, Action(4, 0));
    holder.Add(7, GameMessage::BuildWord(u"空", u"そら"));
    holder.Add(9, GameMessage::BuildWord(u"海", u"うみ"));
    for (int frame : {5, 6}) {
        holder.Add(7, Action(frame, 0));
        holder.Add(9, Action(frame, 0));
    }
    std::ofstream out(path, std::ios::binary);
    holder.Save(out);
}

// The course of a game as its log tells it: every key taken or refused, every player ready or
// retired, and every word decided (level 2; a proposal's arrival is logged at level 3), in the
// order the frames played them.
std::vector<std::string> PlayEvents(const LogCapture& log) {
    std::vector<std::string> events;
    for (const LogCapture::Line& line : log.Lines()) {
        const std::string& text = line.text;
        const bool played = text.starts_with("Application: プレイヤー[") &&
                            (text.ends_with("] 1 文字成功") || text.ends_with("] 1 文字ミス") ||
                             text.ends_with("] ok.") || text.ends_with("] 終了"));
        const bool decided = line.level == 2 && text.starts_with("kanji[");
        if (played || decided || text == "Application: ゲームスタート") {
            events.push_back(text);
        }
    }
    return events;
}

TEST_F(EngineReplay, AReplayWhoseShownPlayerLeavesShowsTheFirstRemainingPlayerToTheEnd) {
    // Bob's own replay of the round (his player first) shows it from his seat all along; the same
    // round with alice added first shows it from hers until she leaves, then from bob's, the
    // first remaining player, and plays the same from there to the end of the records.
    struct Played {
        std::vector<FinalScore> scores;
        std::vector<std::string> events;
        std::u16string word;
        std::vector<std::string> replayLines; // the replay thread's own lines about the playback
    };
    struct Case {
        const char* label;
        std::vector<int> addOrder;
        std::vector<std::string> replayLines;
    };
    const Case cases[] = {
        {"bob's own replay", {7, 5, 9}, {}},
        {"alice shown first",
         {5, 7, 9},
         {"PellumApplication ReplayThread: "
          "表示していたプレイヤーが抜けたため、フレーム[1]からプレイヤー[bob:7]"
          "を表示します"}},
    };
    std::vector<Played> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SaveLeavingRound(c.addOrder, "left.qp");
        LogCapture log;
        platform::VirtualClock clock;
        RecordingWindow window;
        Played played;
        {
            TestEngine app(clock, shell_, &window);
            app.SetTurbo(true);
            StartReplayOf(app, std::filesystem::current_path() / "left.qp");
            // Alice has left and bob's action of frame 3 waits for the game's first frame; the
            // game has a player to show (it runs no frame without one).
            ASSERT_TRUE(log.WaitFor("フレーム[3]"));
            ASSERT_TRUE(WaitUntil([&] { return LocalPlayerStarted(app); })) << "nobody is shown";
            int execCalls = 0;
            for (; execCalls < 2000 && !app.IsQuitting(); ++execCalls) {
                app.Exec(1);
                clock.Advance(kFrameMs);
            }
            EXPECT_TRUE(window.WaitForClose(10000)) << "the replay never ended";
            EXPECT_LT(execCalls, 2000);
            played.scores = Scores(app);
            NamedLockGuard exec(app.GetExecLock(), __FILE__);
            ASSERT_NE(app.GetLocalPlayer(), nullptr);
            EXPECT_EQ(app.GetLocalPlayer()->GetName(), u"bob");
            EXPECT_EQ(app.GetFollowedReplayPlayer(), app.GetLocalPlayer());
            ASSERT_NE(app.GetCurrentWord(), nullptr);
            played.word = app.GetCurrentWord()->GetKanji();
        }
        std::filesystem::current_path(dir_.Path());
        played.events = PlayEvents(log);
        played.replayLines = log.Texts(0, "PellumApplication ReplayThread:");
        EXPECT_EQ(played.replayLines, c.replayLines);
        // Every record was played: the playback ended with the records.
        EXPECT_EQ(log.Count("Actionメッセージ再生終了"), 13);
        runs.push_back(std::move(played));
    }
    // Bob typed the first word (his proposal, the turn's first); the next is carol's.
    const std::vector<std::string> expected = {"Application: プレイヤー[7] ok.",
                                               "Application: プレイヤー[9] ok.",
                                               "kanji[柿]",
                                               "Application: ゲームスタート",
                                               "Application: プレイヤー[bob] 1 文字成功",
                                               "Application: プレイヤー[bob] 1 文字成功",
                                               "Application: プレイヤー[bob] 1 文字成功",
                                               "Application: プレイヤー[bob] 1 文字成功",
                                               "kanji[海]"};
    EXPECT_EQ(runs[0].events, expected);
    EXPECT_EQ(runs[1].events, runs[0].events);
    EXPECT_EQ(runs[1].scores, runs[0].scores);
    ASSERT_EQ(runs[0].scores.size(), 2u);
    EXPECT_EQ(runs[0].scores[0].completeWords, 1);
    EXPECT_EQ(runs[0].word, u"海");
    EXPECT_EQ(runs[1].word, runs[0].word);
}

TEST_F(EngineReplay, AReplayWithNoPlayerLeftToShowEndsWithTheReason) {
    struct Case {
        const char* label;
        bool playAlong;
        bool added; // alice (5) is added
        bool destroysPlayAlong;
    };
    const Case cases[] = {
        // The user's own player, which the replay shows, is removed by a record while alice plays
        // on; no recorded player stands in for it.
        {"the play-along player leaves", true, true, true},
        // Actions of a player the records never add: nobody is ever shown.
        {"no player added", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        config->replayLocal = c.playAlong;
        {
            MessageHolder holder;
            if (c.added) {
                holder.Add(5, GameMessage::BuildAddPlayer(u"alice"));
            }
            if (c.destroysPlayAlong) {
                holder.Add(-1, GameMessage::BuildDestroyPlayer());
            }
            for (int frame : {1, 2, 3, 4}) {
                holder.Add(5, Action(frame, 0));
            }
            std::ofstream out("nobody.qp", std::ios::binary);
            holder.Save(out);
        }
        LogCapture log;
        platform::VirtualClock clock;
        RecordingWindow window;
        {
            TestEngine app(clock, shell_, &window);
            app.SetTurbo(true);
            StartReplayOf(app, std::filesystem::current_path() / "nobody.qp");
            // Exec from the moment the replay thread holds back the action of frame 3.
            ASSERT_TRUE(log.WaitFor("フレーム[3]"));
            int execCalls = 0;
            EXPECT_TRUE(ExecUntilClosed(app, clock, window, execCalls)) << "the replay never ended";
            NamedLockGuard guard(app.GetExecLock(), __FILE__);
            EXPECT_EQ(app.GetLocalPlayer(), nullptr);
        }
        std::filesystem::current_path(dir_.Path());
        EXPECT_EQ(
            log.Texts(1, "PellumApplication ReplayThread"),
            std::vector<std::string>{
                "PellumApplication ReplayThread: 再生を続けられません。表示するプレイヤーがいないため、"
                "ゲームはフレーム[1]から進みませんが、次の記録はID[5]のフレーム[3]です。再生を終了します"});
        // The held record and those after it were never played.
        EXPECT_EQ(log.Count("Actionメッセージ再生終了"), 2);
    }
    config->replayLocal = false;
}

} // namespace
