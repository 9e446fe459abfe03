// Network play between real game programs on one X display, each in a game folder of its own:
// a host made through the game-mode dialog and a joiner that finds it by searching 127.0.0.1 play
// a round typed with synthetic keys and keep the same scores; the session takes four players and
// a fifth is turned away with a message. A host that takes OK the moment its guest joined still
// gives it its rule, and a guest who joins after another guest has started is turned away.
// Between two network namespaces made by the test, a joiner that searches without a host address
// finds the host by broadcast.
#include "common/foundation/TextCodeSetup.h"
#include "game/core/History.h"
#include "game/core/PellumConfig.h"
#include "tests/game/program/GameFolder.h"
#include "tests/game/program/InstalledGameTest.h"
#include "tests/support/NetworkNamespaces.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One game program of a test: a copy of the installed game with its own settings (its player's
// name, the one-word list 愛 so that the keys to type are known, a word worth 100 points and
// `winPoint` to win, three words unless given), started on the test's display; its windows are
// told from the other programs' by its process id.
class GameProgram final {
public:
    // `tag` names the program's output and log kept in the build folder.
    GameProgram(const XvfbServer& display, const Xdotool& xdotool, const std::filesystem::path& installed,
                std::u16string name, std::string tag, int port, int winPoint = 300)
        : display_(display), xdotool_(xdotool), name_(std::move(name)), tag_(std::move(tag)) {
        std::filesystem::copy(installed, folder_.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::copy_symlinks);
        TempDir::WriteFile(folder_ / "Quellan_u.ini", Utf16Le(u"[Settings]\r\n"
                                                              u"Port=" +
                                                              std::u16string(ToU16(std::to_string(port))) +
                                                              u"\r\n"
                                                              u"PortFix=1\r\n"
                                                              u"WinPoint=" +
                                                              ToU16(std::to_string(winPoint)) +
                                                              u"\r\n"
                                                              u"CompleteWordPoint=100\r\n"
                                                              u"Word=word\\test.txt\r\n"
                                                              u"InputMethod=0\r\n"
                                                              u"DisplayKeyArray=0\r\n"
                                                              u"[DirectPlay]\r\n"
                                                              u"PlayerName=" +
                                                              name_ + u"\r\n"));
        std::filesystem::create_directories(folder_.Path() / "word");
        TempDir::WriteFile(folder_ / "word/test.txt", "\x88\xA4\r\n\x82\xA0\x82\xA2\r\n");
    }

    // The log and the output stay in the build folder for a look after the test.
    ~GameProgram() {
        process_.reset();
        std::error_code error;
        std::filesystem::copy_file(Log(), QUELLAN_BINARY_DIR "/xvfb/network-" + tag_ + ".log",
                                   std::filesystem::copy_options::overwrite_existing, error);
    }

    GameProgram(const GameProgram&) = delete;
    GameProgram& operator=(const GameProgram&) = delete;

    // Starts the game with `options`, through `prefix` (a program that runs it, as `ip netns
    // exec` does) when one is given.
    ::testing::AssertionResult Start(const std::vector<std::string>& options,
                                     const std::vector<std::string>& prefix = {}) {
        std::vector<std::string> argv = prefix;
        argv.push_back((folder_.Path() / "Quellan").string());
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("/debug");
        std::filesystem::remove(Output());
        // Messages in the game's own language, as its players see them.
        process_ = display_.Start(argv, folder_.Path().parent_path().string(), Output(), {"LANGUAGE=ja"});
        if (!process_->Started()) {
            return ::testing::AssertionFailure() << process_->Failure();
        }
        return ::testing::AssertionSuccess();
    }

    // The id of a visible window of this program whose title matches `pattern`; empty when none
    // showed within `limit`.
    std::string Window(const std::string& pattern, std::chrono::milliseconds limit = 30s) const {
        std::string found;
        WaitUntil(
            [&] {
                const Xdotool::Result result =
                    xdotool_.Run({"search", "--all", "--onlyvisible", "--pid",
                                  std::to_string(process_->Pid()), "--name", pattern});
                if (result.exitCode != 0 || result.output.empty()) {
                    return false;
                }
                found = result.output.substr(0, result.output.find('\n'));
                return true;
            },
            limit);
        return found;
    }

    // Gives `window` the keyboard focus and presses `keys` (xdotool key names) one after another.
    ::testing::AssertionResult Keys(const std::string& window, const std::vector<std::string>& keys) const {
        if (xdotool_.Run({"windowfocus", "--sync", window}).exitCode != 0) {
            return ::testing::AssertionFailure() << "cannot focus " << window << " of " << tag_;
        }
        std::vector<std::string> arguments{"key", "--delay", "60"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        if (xdotool_.Run(arguments).exitCode != 0) {
            return ::testing::AssertionFailure() << "xdotool key failed for " << tag_;
        }
        return ::testing::AssertionSuccess();
    }

    // Starts with "/connect" to 127.0.0.1 and takes the settings sheet's OK: the search finds the
    // host and the program joins, or says why it cannot.
    ::testing::AssertionResult Join() {
        if (::testing::AssertionResult started = Start({"/connect", "127.0.0.1"}); !started) {
            return started;
        }
        return Answer("^設定$", {"Return"});
    }

    // Waits for a window of this program titled `pattern` and presses `keys` in it.
    ::testing::AssertionResult Answer(const std::string& pattern, const std::vector<std::string>& keys) {
        const std::string window = Window(pattern);
        if (window.empty()) {
            return ::testing::AssertionFailure()
                   << "no window " << pattern << " of " << tag_ << ": " << Said();
        }
        return Keys(window, keys);
    }

    // A picture of one of its windows, kept in the build folder's screenshots.
    // The programs' windows share one place on a display without a window manager: the window is
    // raised first.
    bool Screenshot(const std::string& window, const std::string& name) const {
        xdotool_.Run({"windowraise", window});
        return display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/" + name + ".png", window);
    }

    // Presses `key` (Return for OK, Escape) in the player list until the list takes it, which it
    // does only once it has shown the roster. Each press is given three seconds to close the list:
    // a second press while a loaded machine still closes it would reach the title behind it. OK
    // ends once the main window shows: a window that appears takes the keyboard focus, and keys
    // that the test then sends to another program's window would go to this one's title.
    ::testing::AssertionResult LeavePlayerList(const std::string& key) {
        const std::string window = Window("^プレイヤー$");
        if (window.empty()) {
            return ::testing::AssertionFailure() << "no player list of " << tag_ << ": " << Said();
        }
        const auto closed = [this] { return LogHolds(u"CPlayerDialog Thread 終了"); };
        if (!WaitUntil(
                [&] {
                    Keys(window, {key});
                    return WaitUntil(closed, 3s);
                },
                30s)) {
            return ::testing::AssertionFailure() << "the player list of " << tag_ << " stayed open";
        }
        if (key == "Return" && Window("^Quellan$").empty()) {
            return ::testing::AssertionFailure() << "no main window of " << tag_ << ": " << Said();
        }
        return ::testing::AssertionSuccess();
    }

    int LogCount(const std::u16string& text) const { return gamefolder::LogCount(Log(), text); }
    // Whether the log holds `text` after the first `from` and before the next `to`.
    bool LogHoldsBetween(const std::u16string& from, const std::u16string& text,
                         const std::u16string& to) const {
        const std::string log = TempDir::ReadFile(Log());
        const std::size_t start = Utf16LeFind(log, from);
        if (start == std::string::npos) {
            return false;
        }
        const std::size_t found = Utf16LeFind(log, text, start);
        return found != std::string::npos && found < Utf16LeFind(log, to, start);
    }
    bool LogHolds(const std::u16string& text) const { return LogCount(text) > 0; }
    // Waits up to `limit` for the log to hold `text`.
    ::testing::AssertionResult WaitForLog(const std::u16string& text,
                                          std::chrono::milliseconds limit = 30s) const {
        if (WaitUntil([&] { return LogHolds(text); }, limit)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << tag_ << "'s log never held the line; it said: " << Said();
    }

    std::optional<int> WaitForExit(std::chrono::milliseconds limit) { return process_->WaitForExit(limit); }

    // What the program printed (sanitizer reports among it).
    std::string Said() const {
        std::error_code error;
        return std::filesystem::exists(Output(), error) ? TempDir::ReadFile(Output()) : std::string();
    }

    const std::u16string& Name() const { return name_; }
    const std::string& Tag() const { return tag_; }
    std::string Log() const { return folder_ / "Quellan.log"; }
    const std::filesystem::path& Folder() const { return folder_.Path(); }

    // The games of the history the program wrote at its end.
    std::unique_ptr<History> ReadHistory() const {
        std::ifstream file(folder_ / "history.qk", std::ios::binary);
        auto history = std::make_unique<History>();
        if (file.is_open()) {
            history->Read(file);
        }
        return history;
    }

private:
    static std::u16string ToU16(const std::string& ascii) {
        return std::u16string(ascii.begin(), ascii.end());
    }
    std::string Output() const { return QUELLAN_BINARY_DIR "/xvfb/network-" + tag_ + ".out"; }

    const XvfbServer& display_;
    const Xdotool& xdotool_;
    std::u16string name_;
    std::string tag_;
    TempDir folder_;
    std::unique_ptr<ChildProcess> process_;
};

std::u16string Added(const std::u16string& name) {
    return u"Application: Player[" + name + u":";
}

// Waits until the first synchronised frame has taken both programs' players to the title; their
// main windows go to `windows` (the host's first).
void WaitForTitles(GameProgram& host, GameProgram& guest, std::vector<std::string>& windows) {
    for (GameProgram* program : {&host, &guest}) {
        ASSERT_TRUE(program->WaitForLog(program->Name() + u":同期処理開始"));
        windows.push_back(program->Window("^Quellan$"));
        ASSERT_FALSE(windows.back().empty()) << program->Said();
    }
}

// Takes both programs from their player lists into a round: OK in each list, Enter on each
// title. Their main windows go to `windows` (the host's first).
void StartRound(GameProgram& host, GameProgram& guest, std::vector<std::string>& windows) {
    for (GameProgram* program : {&host, &guest}) {
        ASSERT_TRUE(program->LeavePlayerList("Return"));
    }
    ASSERT_NO_FATAL_FAILURE(WaitForTitles(host, guest, windows));
    // The round starts once every player has chosen the start on the title.
    ASSERT_TRUE(host.Keys(windows[0], {"Return"}));
    ASSERT_TRUE(guest.Keys(windows[1], {"Return"}));
    for (GameProgram* program : {&host, &guest}) {
        ASSERT_TRUE(program->WaitForLog(u"Application: ゲームスタート"));
    }
}

// Presses Escape on the title shown in `window` until the program ends, which it does with 0.
void QuitFromTitle(GameProgram& program, const std::string& window) {
    ASSERT_TRUE(WaitUntil(
        [&] {
            program.Keys(window, {"Escape"});
            return program.WaitForExit(500ms).has_value();
        },
        30s));
    EXPECT_EQ(program.WaitForExit(1s), 0) << program.Said();
}

// Plays a started round to its end: "ai" typed into each window in turn until both have seen the
// game end, the result table back to the title, and Esc on each title, which ends both.
void FinishRound(GameProgram& host, GameProgram& guest, const std::vector<std::string>& windows,
                 const std::string& screenshot) {

    // A word ends when its first player completes it. Both type every word, key by key in turn
    // and each starting every other word, so that neither player's round is too idle to be
    // recorded.
    const auto over = [](const GameProgram& program) {
        return program.LogCount(u"Application: LocalPlayer[" + program.Name() + u"] レベル:") >= 2;
    };
    bool shot = false;
    for (int batch = 0; batch < 60 && !(over(host) && over(guest)); ++batch) {
        const std::size_t first = batch % 2;
        for (const char* key : {"a", "i"}) {
            for (std::size_t turn = 0; turn < 2; ++turn) {
                const std::size_t i = (first + turn) % 2;
                ASSERT_TRUE((i == 0 ? host : guest).Keys(windows[i], {key}));
            }
        }
        if (!shot && host.LogHolds(u"1 文字成功")) {
            shot = true;
            EXPECT_TRUE(host.Screenshot(windows[0], screenshot));
        }
    }
    ASSERT_TRUE(over(host) && over(guest)) << host.Said() << guest.Said();

    for (std::size_t i = 0; i < 2; ++i) {
        GameProgram& program = i == 0 ? host : guest;
        ASSERT_TRUE(program.Keys(windows[i], {"Return"}));
        ASSERT_TRUE(program.WaitForLog(u"Application: タイトル", 20s));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        QuitFromTitle(i == 0 ? host : guest, windows[i]);
    }
}

// The one game both programs recorded: the same players in the same order with the same words
// completed and the same total points; each program marks its own player. The most words
// completed: at least `wordsToWin` (100 points a word; two players who end a word in the same
// frame both complete it, the second for no points) and, when given, below `notReached`.
void ExpectTheSameScores(const GameProgram& host, const GameProgram& guest, int wordsToWin,
                         int notReached = 0) {
    ASSERT_TRUE(SetupTextCodes());
    const gamefolder::RecordSettings settings;
    const std::unique_ptr<History> hosts = host.ReadHistory();
    const std::unique_ptr<History> guests = guest.ReadHistory();
    ASSERT_EQ(hosts->GetRecordCount(), 1u);
    ASSERT_EQ(guests->GetRecordCount(), 1u);
    const std::vector<HistoryPlayerRow>& a = hosts->GetRecord(0).rows;
    const std::vector<HistoryPlayerRow>& b = guests->GetRecord(0).rows;
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].complete, b[i].complete);
        EXPECT_EQ(a[i].totalpoint, b[i].totalpoint);
        EXPECT_EQ(a[i].localplayer, a[i].name == host.Name());
        EXPECT_EQ(b[i].localplayer, b[i].name == guest.Name());
    }
    // The rows are in the order of the total point, not of the game's points.
    const int most = std::max(a[0].complete, a[1].complete);
    EXPECT_GE(most, wordsToWin);
    if (notReached > 0) {
        EXPECT_LT(most, notReached);
    }
}

// One display with xdotool and one installed game, which every program of a test copies.
class QuellanNetwork : public InstalledGameTest {
protected:
    // A program of the test, not started yet.
    std::unique_ptr<GameProgram> Program(const std::u16string& name, const std::string& tag, int port,
                                         int winPoint = 300) {
        return std::make_unique<GameProgram>(display_, xdotool_, game_.Path(), name, tag, port, winPoint);
    }

    // Starts `host` with "/host" and takes the settings sheet's OK; its player list has shown its
    // first look at the roster. Its window goes to `list`.
    void StartHost(GameProgram& host, std::string& list) {
        ASSERT_TRUE(host.Start({"/host"}));
        ASSERT_TRUE(host.Answer("^設定$", {"Return"}));
        ASSERT_TRUE(host.WaitForLog(u"CPlayerDialog Thread 開始"));
        list = host.Window("^プレイヤー$");
        ASSERT_FALSE(list.empty()) << host.Said();
    }
};

TEST_F(QuellanNetwork, AHostAndAJoinerOnLoopbackPlayARoundAndTheSessionTurnsAFifthPlayerAway) {
    const int port = ServerProcess::FreePort();

    // The host: multi play (Down from single play checks it at once, where its mnemonic would
    // click only after the button's press animation), a new game (the default choice), then the
    // settings sheet.
    auto hostProgram = Program(u"ホスト", "host", port);
    GameProgram& host = *hostProgram;
    ASSERT_TRUE(host.Start({}));
    ASSERT_TRUE(host.Answer("^Quellan$", {"Down", "Return"}));
    ASSERT_TRUE(host.Answer("^設定$", {"Return"}));
    ASSERT_TRUE(host.WaitForLog(u"DirectPlay: CreateSession 終了"));
    ASSERT_FALSE(host.Window("^プレイヤー$").empty()) << host.Said();

    // Joiners, each told the host's address: the sheet, then the search finds the host and
    // joins by itself, and the player list opens.
    std::vector<std::unique_ptr<GameProgram>> guests;
    const std::vector<std::pair<std::u16string, std::string>> joiners = {
        {u"ゲスト", "guest"}, {u"さんにんめ", "third"}, {u"よにんめ", "fourth"}};
    for (const auto& [name, tag] : joiners) {
        SCOPED_TRACE(tag);
        auto& guest = guests.emplace_back(Program(name, tag, port));
        ASSERT_TRUE(guest->Join());
        ASSERT_TRUE(guest->WaitForLog(u"CSessionDialog Thread 開始"));
        ASSERT_FALSE(guest->Window("^プレイヤー$").empty()) << guest->Said();
        // Both ends know each other by name.
        ASSERT_TRUE(host.WaitForLog(Added(name)));
        ASSERT_TRUE(guest->WaitForLog(Added(u"ホスト")));
    }
    // Everyone already in the session is known to the last one.
    for (const auto& [name, tag] : joiners) {
        EXPECT_TRUE(guests.back()->WaitForLog(Added(name))) << tag;
    }
    EXPECT_TRUE(host.Screenshot(host.Window("^プレイヤー$"), "network-players"));

    // A fifth finds the full session, is refused, says so and ends.
    {
        auto fifthProgram = Program(u"ごにんめ", "fifth", port);
        GameProgram& fifth = *fifthProgram;
        ASSERT_TRUE(fifth.Join());
        ASSERT_TRUE(fifth.WaitForLog(u"DirectPlay: Connect 失敗"));
        const std::string box = fifth.Window("^Quellan$");
        ASSERT_FALSE(box.empty()) << fifth.Said();
        EXPECT_TRUE(fifth.Screenshot(box, "network-refused"));
        EXPECT_TRUE(fifth.LogHolds(u"DirectPlay: 理由[参加拒否]"));
        ASSERT_TRUE(fifth.Keys(box, {"Return"}));
        EXPECT_EQ(fifth.WaitForExit(30s), 0) << fifth.Said();
        EXPECT_FALSE(fifth.LogHolds(u"CPlayerDialog Thread 開始"));
    }
    EXPECT_FALSE(host.LogHolds(Added(u"ごにんめ")));

    // The third and the fourth leave at their player lists; their programs end and the host's
    // roster lets them go.
    for (std::size_t i = 1; i < guests.size(); ++i) {
        GameProgram& leaving = *guests[i];
        ASSERT_TRUE(leaving.LeavePlayerList("Escape"));
        EXPECT_EQ(leaving.WaitForExit(30s), 0) << leaving.Said();
        // Its line of leaving starts as its line of joining did.
        EXPECT_TRUE(WaitUntil([&] { return host.LogCount(Added(leaving.Name())) >= 2; }, 30s));
    }

    std::vector<std::string> windows;
    ASSERT_NO_FATAL_FAILURE(StartRound(host, *guests[0], windows));
    ASSERT_NO_FATAL_FAILURE(FinishRound(host, *guests[0], windows, "network-round"));
    // Three words win.
    ExpectTheSameScores(host, *guests[0], 3);
}

// The host's player list sends the game information when its refresh thread sees a new player,
// every half second. A host that takes OK the moment its guest has joined, before that look,
// still gives the guest its game information: several times in a row the guest's log shows it,
// and the guest plays under the host's rule (two words win), not under its own (five words). The
// guest's replay of the round holds the host's rule too and plays to its end in a game folder of
// yet another rule.
TEST_F(QuellanNetwork, AHostTakingOKTheMomentItsGuestJoinedStillGivesItTheHostsRule) {
    constexpr int kRuns = 3;
    int quick = 0; // runs in which OK came before the host's list looked at the roster again
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const int port = ServerProcess::FreePort();
        const std::string suffix = "-quick-ok-" + std::to_string(run);
        auto hostProgram = Program(u"ホスト", "host" + suffix, port, 200);
        auto guestProgram = Program(u"ゲスト", "guest" + suffix, port, 500);
        GameProgram& host = *hostProgram;
        GameProgram& guest = *guestProgram;
        std::string list;
        ASSERT_NO_FATAL_FAILURE(StartHost(host, list));

        // OK in the host's list as soon as its log has the guest.
        ASSERT_TRUE(guest.Join());
        ASSERT_TRUE(WaitUntil([&] { return host.LogHolds(Added(u"ゲスト")); }, 30s, 2ms)) << guest.Said();
        ASSERT_TRUE(host.Keys(list, {"Return"}));
        // A press that came before the list's first look is not taken; one that was taken may
        // take a while to close the list on a loaded machine, and a second press then would go
        // to the title.
        if (!host.WaitForLog(u"CPlayerDialog Thread 終了", 10s)) {
            ASSERT_TRUE(host.LeavePlayerList("Return"));
        }
        // The host's main window takes the focus as it shows, before the test types to the guest.
        ASSERT_FALSE(host.Window("^Quellan$").empty()) << host.Said();
        quick += host.LogHoldsBetween(Added(u"ゲスト"), u"typeGameInfo[全員] 送信直前",
                                      u"CPlayerDialog Thread 終了")
                     ? 0
                     : 1;

        ASSERT_TRUE(guest.WaitForLog(u"typeGameInfo[ホスト] 到着"));
        EXPECT_TRUE(guest.WaitForLog(u"Application: 勝利点数を200に設定"));
        ASSERT_TRUE(guest.LeavePlayerList("Return"));
        std::vector<std::string> windows;
        ASSERT_NO_FATAL_FAILURE(WaitForTitles(host, guest, windows));
        if (run < kRuns) {
            QuitFromTitle(host, windows[0]);
            QuitFromTitle(guest, windows[1]);
            continue;
        }

        // The last run plays its round: it ends when a player has two words, on both.
        ASSERT_TRUE(host.Keys(windows[0], {"Return"}));
        ASSERT_TRUE(guest.Keys(windows[1], {"Return"}));
        for (GameProgram* program : {&host, &guest}) {
            ASSERT_TRUE(program->WaitForLog(u"Application: ゲームスタート"));
        }
        ASSERT_NO_FATAL_FAILURE(FinishRound(host, guest, windows, "network-quick-ok-round"));
        // Both ended the same game at two words, long before the guest's own five.
        ExpectTheSameScores(host, guest, 2, 5);

        // The guest's replay, in a folder whose own rule takes nine words.
        auto viewerProgram = Program(u"ビューア", "replay" + suffix, port, 900);
        GameProgram& viewer = *viewerProgram;
        const std::filesystem::path replay = viewer.Folder() / "guest.qp";
        std::filesystem::copy_file(guest.Folder() / "replay/replay.qp", replay);
        ASSERT_TRUE(viewer.Start({replay.string()}));
        EXPECT_EQ(viewer.WaitForExit(120s), 0) << viewer.Said();
        EXPECT_TRUE(viewer.LogHolds(u"Application: 勝利点数を200に設定"));
        // Both players went from the result back to the title, as in the round.
        EXPECT_GE(viewer.LogCount(u"Application: タイトル"), 2);
    }
    // Each run whose OK came before the list's next look would have left the guest without the
    // host's information; the runs show it whenever that happened.
    std::cout << quick << " of " << kRuns << " runs took OK before the host's list looked again\n";
}

// A guest that has taken OK in its player list has started its round and sent its first frame: a
// second guest who joins after that is turned away by it, with the game's message that the game
// has started or is full, and its program ends. The host and the first guest play on.
TEST_F(QuellanNetwork, AGuestWhoJoinsAfterAnotherGuestStartedIsTurnedAway) {
    const int port = ServerProcess::FreePort();
    auto hostProgram = Program(u"ホスト", "host-started", port);
    auto firstProgram = Program(u"ゲスト", "guest-started", port);
    auto lateProgram = Program(u"おそい", "late-started", port);
    GameProgram& host = *hostProgram;
    GameProgram& first = *firstProgram;
    GameProgram& late = *lateProgram;
    std::string list;
    ASSERT_NO_FATAL_FAILURE(StartHost(host, list));
    ASSERT_TRUE(first.Join());
    ASSERT_TRUE(host.WaitForLog(Added(first.Name())));
    ASSERT_TRUE(first.WaitForLog(Added(host.Name())));
    ASSERT_TRUE(first.LeavePlayerList("Return"));
    ASSERT_TRUE(first.WaitForLog(u"ゲスト:同期処理待ち"));

    ASSERT_TRUE(late.Join());
    ASSERT_TRUE(late.WaitForLog(u"DirectPlay: 理由[参加拒否]"));
    const std::string box = late.Window("^Quellan$");
    ASSERT_FALSE(box.empty()) << late.Said();
    EXPECT_TRUE(late.Screenshot(box, "network-late-refused"));
    ASSERT_TRUE(late.Keys(box, {"Return"}));
    EXPECT_EQ(late.WaitForExit(30s), 0) << late.Said();
    EXPECT_FALSE(late.LogHolds(u"CPlayerDialog Thread 開始"));
    EXPECT_TRUE(first.LogHolds(u"PeerSession: 参加拒否[おそい]"));
    EXPECT_FALSE(host.LogHolds(Added(u"おそい")));

    ASSERT_TRUE(host.LeavePlayerList("Return"));
    std::vector<std::string> windows;
    ASSERT_NO_FATAL_FAILURE(WaitForTitles(host, first, windows));
    QuitFromTitle(host, windows[0]);
    QuitFromTitle(first, windows[1]);
}

TEST_F(QuellanNetwork, AJoinerWithoutAHostAddressFindsTheHostByBroadcastBetweenNamespaces) {
    NetworkNamespaces namespaces;
    std::string unavailable = NetworkNamespaces::IpProgram().empty() ? "ip is not installed" : "";
    for (const char* which : {"host", "guest"}) {
        if (unavailable.empty()) {
            unavailable = namespaces.Add(which);
        }
    }
    const std::string hostSpace = namespaces.Name("host");
    const std::string guestSpace = namespaces.Name("guest");
    // One veth pair on 10.231.0.0/24 with its broadcast address; nothing else is reachable.
    const std::vector<std::vector<std::string>> steps = {
        {"link", "add", "q0", "netns", hostSpace, "type", "veth", "peer", "name", "q1", "netns", guestSpace},
        {"-n", hostSpace, "addr", "add", "10.231.0.1/24", "brd", "+", "dev", "q0"},
        {"-n", guestSpace, "addr", "add", "10.231.0.2/24", "brd", "+", "dev", "q1"},
        {"-n", hostSpace, "link", "set", "lo", "up"},
        {"-n", guestSpace, "link", "set", "lo", "up"},
        {"-n", hostSpace, "link", "set", "q0", "up"},
        {"-n", guestSpace, "link", "set", "q1", "up"},
    };
    for (const auto& step : steps) {
        if (unavailable.empty()) {
            unavailable = NetworkNamespaces::Ip(step);
        }
    }
    if (!unavailable.empty()) {
        GTEST_SKIP() << "no network namespaces here (" << unavailable << ")";
    }
    const int port = PellumConfig::kDefaultPort;

    // Each program's network is its namespace's; the display is reached through its socket file.
    auto hostProgram = Program(u"ホスト", "broadcast-host", port);
    GameProgram& host = *hostProgram;
    ASSERT_TRUE(host.Start({"/host"}, {NetworkNamespaces::IpProgram(), "netns", "exec", hostSpace}));
    ASSERT_TRUE(host.Answer("^設定$", {"Return"}));
    ASSERT_TRUE(host.WaitForLog(u"DirectPlay: CreateSession 終了"));
    ASSERT_FALSE(host.Window("^プレイヤー$").empty()) << host.Said();

    // The joiner chooses multi play, then (Tab to the network choice) joining another game: its
    // search has no host address.
    auto guestProgram = Program(u"ゲスト", "broadcast-guest", port);
    GameProgram& guest = *guestProgram;
    ASSERT_TRUE(guest.Start({}, {NetworkNamespaces::IpProgram(), "netns", "exec", guestSpace}));
    ASSERT_TRUE(guest.Answer("^Quellan$", {"Down", "Tab", "Down", "Return"}));
    ASSERT_TRUE(guest.Answer("^設定$", {"Return"}));
    ASSERT_TRUE(guest.WaitForLog(u"CSessionDialog Thread 開始"));
    ASSERT_FALSE(guest.Window("^プレイヤー$").empty()) << guest.Said();
    // No address was given, and the session joined is the host's across the veth pair.
    EXPECT_FALSE(guest.LogHolds(u"AddComponent(address) 完了"));
    EXPECT_TRUE(guest.LogHolds(u"hostname=10.231.0.1;"));
    ASSERT_TRUE(host.WaitForLog(Added(u"ゲスト")));
    ASSERT_TRUE(guest.WaitForLog(Added(u"ホスト")));
    EXPECT_TRUE(guest.Screenshot(guest.Window("^プレイヤー$"), "network-broadcast-players"));

    // The round starts on both, and the host's keys of the first word count on both (a whole
    // round is played on loopback above; the programs are stopped with the test).
    std::vector<std::string> windows;
    ASSERT_NO_FATAL_FAILURE(StartRound(host, guest, windows));
    // Keys before the first word (during the count-down) are not counted: typed until they are.
    const auto counted = [](const GameProgram& program) {
        return program.LogCount(u"Application: プレイヤー[ホスト] 1 文字成功") >= 2;
    };
    EXPECT_TRUE(WaitUntil(
        [&] {
            host.Keys(windows[0], {"a", "i"});
            return counted(host) && counted(guest);
        },
        30s))
        << "the host's keys counted on the host: " << counted(host) << ", on the joiner: " << counted(guest);
    EXPECT_TRUE(guest.Screenshot(windows[1], "network-broadcast-round"));
}

} // namespace
