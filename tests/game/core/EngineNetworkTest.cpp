// Headless game processes, one per peer, on a loopback session: the same round played from scripted
// keys, agreeing frame by frame on every player's score; a stopped peer holds the others until it
// resumes or is dropped; quitting during the wait ends cleanly; a player who joins after another
// has started, or whose join ends after the host started, is turned away, and one who stops after
// its Hello keeps nobody out.
#include "common/foundation/KanjiConvert.h"
#include "game/core/PellumApplication.h"
#include "tests/platform/session/HandFrames.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The game runs this many times faster than real time in every peer.
constexpr int kSpeed = 4;
// Generous limits for processes on a loaded machine; never measures.
constexpr auto kStartLimit = 30s;
constexpr auto kRoundLimit = 120s;

// What one peer wrote: its frame lines by frame number, and the frame of the game's end.
struct Frames {
    std::map<int, std::string> lines;
    std::optional<int> result;
};

Frames ReadFrames(const std::string& path) {
    Frames frames;
    std::istringstream in(TempDir::ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        int frame = 0;
        words >> kind >> frame;
        if (kind == "frame") {
            frames.lines[frame] = line;
        } else if (kind == "result") {
            frames.result = frame;
        }
    }
    return frames;
}

// The scores of a frame line: "id:points:words" per player.
std::vector<std::string> Scores(const std::string& line) {
    std::istringstream words(line);
    std::string item;
    std::vector<std::string> scores;
    words >> item >> item;
    while (words >> item) {
        scores.push_back(item);
    }
    return scores;
}

// A set of peers in one folder with the word list they share.
class Peers {
public:
    Peers() {
        const std::u16string list = u"柿\r\nかき\r\n雲\r\nくも\r\n空\r\nそら\r\n海\r\nうみ\r\n花\r\nはな\r\n"
                                    u"山\r\nやま\r\n水\r\nみず\r\n猫\r\nねこ\r\n";
        TempDir::WriteFile(dir_ / "words.txt", ToNarrow(list, true));
    }

    // Starts a peer named `name` with the arguments after the common ones; its frames go to
    // "<name>.frames", its output to "<name>.out".
    ChildProcess& Start(const std::string& name, const std::string& mode, int players,
                        std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {QUELLAN_HEADLESS_PEER,   "--mode", mode,          "--players",
                                         std::to_string(players), "--name", name,          "--out",
                                         name + ".frames",        "--log",  name + ".log", "--speed",
                                         std::to_string(kSpeed)};
        if (mode == "join") {
            argv.insert(argv.end(), {"--port", std::to_string(port_)});
        }
        argv.insert(argv.end(), extra.begin(), extra.end());
        ChildProcess::Options options;
        options.workingDirectory = dir_.Path().string();
        options.outputPath = dir_ / (name + ".out");
        names_.push_back(name);
        processes_.push_back(std::make_unique<ChildProcess>(argv, options));
        return *processes_.back();
    }

    // Starts the host and waits for the port it announces.
    bool StartHost(const std::string& name, int players, std::vector<std::string> extra = {}) {
        Start(name, "host", players, std::move(extra));
        const std::string out = dir_ / (name + ".out");
        return WaitUntil(
            [&] {
                const std::string text = TempDir::ReadFile(out);
                const std::size_t at = text.find("PORT ");
                if (at == std::string::npos || text.find('\n', at) == std::string::npos) {
                    return false;
                }
                port_ = std::atoi(text.c_str() + at + 5);
                return true;
            },
            kStartLimit);
    }

    Frames FramesOf(const std::string& name) const { return ReadFrames(dir_ / (name + ".frames")); }
    std::string Output(const std::string& name) const { return TempDir::ReadFile(dir_ / (name + ".out")); }
    ChildProcess& Process(std::size_t index) { return *processes_.at(index); }
    const std::vector<std::string>& Names() const { return names_; }
    // Makes the file `name` in the peers' folder, which a peer's --go or --ok waits for.
    void Create(const std::string& name) { TempDir::WriteFile(dir_ / name, name); }
    // Lets the peers started with kHeldOnTheTitle press Enter and play the round.
    void Go() { Create("go"); }

    // Every peer ended with status 0 within the limit.
    void ExpectAllEnd() {
        for (std::size_t i = 0; i < processes_.size(); ++i) {
            EXPECT_EQ(processes_[i]->WaitForExit(
                          std::chrono::duration_cast<std::chrono::milliseconds>(kRoundLimit)),
                      0)
                << names_[i] << ":\n"
                << Output(names_[i]);
        }
    }

    // The game ended in the same frame for every named peer, and up to it every frame that two of
    // them wrote holds the same scores. Returns the scores of that frame.
    // With `leftOut`, only the players still there at the end are compared: a peer that was
    // dropped may have had its last frame's action reach one of the others and not another, so
    // the frame of the drop lists it at one peer only.
    std::vector<std::string> ExpectAgreement(const std::vector<std::string>& names, bool leftOut = false) {
        std::vector<Frames> all;
        for (const std::string& name : names) {
            all.push_back(FramesOf(name));
            EXPECT_TRUE(all.back().result.has_value()) << name << " saw no result";
        }
        if (!all.front().result) {
            return {};
        }
        const int end = *all.front().result;
        for (std::size_t i = 1; i < all.size(); ++i) {
            EXPECT_EQ(all[i].result, end) << names[i];
        }
        std::set<std::string> stayed;
        if (const auto last = all.front().lines.find(end); leftOut && last != all.front().lines.end()) {
            for (const std::string& score : Scores(last->second)) {
                stayed.insert(score.substr(0, score.find(':')));
            }
        }
        // The line of a frame, with only the players who stayed when `leftOut` is set.
        auto comparedLine = [&](const std::string& line) {
            if (!leftOut) {
                return line;
            }
            std::istringstream words(line);
            std::string kind;
            std::string frame;
            words >> kind >> frame;
            std::string kept = kind + " " + frame;
            for (const std::string& score : Scores(line)) {
                if (stayed.count(score.substr(0, score.find(':'))) != 0) {
                    kept += " " + score;
                }
            }
            return kept;
        };
        int compared = 0;
        for (const auto& [frame, line] : all.front().lines) {
            if (frame > end) {
                break;
            }
            for (std::size_t i = 1; i < all.size(); ++i) {
                const auto other = all[i].lines.find(frame);
                if (other != all[i].lines.end()) {
                    EXPECT_EQ(comparedLine(other->second), comparedLine(line))
                        << names[0] << " and " << names[i] << " disagree";
                    ++compared;
                }
            }
        }
        EXPECT_GT(compared, 0);
        const auto last = all.front().lines.find(end);
        return last == all.front().lines.end() ? std::vector<std::string>{} : Scores(last->second);
    }

    int LineCount(const std::string& name) const { return static_cast<int>(FramesOf(name).lines.size()); }

    // Whether the log of `name` (UTF-16LE) holds `text`.
    bool LogHolds(const std::string& name, const std::u16string& text) const {
        const std::filesystem::path log = dir_ / (name + ".log");
        if (!std::filesystem::exists(log)) {
            return false;
        }
        return Utf16LeFind(TempDir::ReadFile(log), text) != std::string::npos;
    }
    int Port() const { return port_; }

private:
    TempDir dir_;
    int port_ = 0;
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<ChildProcess>> processes_;
};

// A player's points in "id:points:words".
int PointsOf(const std::string& score) {
    const std::size_t first = score.find(':');
    return std::atoi(score.c_str() + first + 1);
}

// Whether one of the scores reached the target of 300.
bool SomeoneWon(const std::vector<std::string>& scores) {
    for (const std::string& score : scores) {
        if (PointsOf(score) >= 300) {
            return true;
        }
    }
    return false;
}

struct RoundCase {
    int players;
};

class NetworkRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(NetworkRound, PeersPlayTheSameRoundAndAgreeFrameByFrame) {
    const int count = GetParam().players;
    Peers peers;
    // The host's rule holds for everybody: each miss costs 10 points.
    ASSERT_TRUE(peers.StartHost("p1", count, {"--interval", "30", "--miss", "3", "--miss-penalty", "10"}));
    for (int i = 2; i <= count; ++i) {
        // Other speeds and misses, so that the words are won by several players.
        peers.Start("p" + std::to_string(i), "join", count,
                    {"--interval", std::to_string(20 + 5 * i), "--miss", std::to_string(2 + i)});
    }
    peers.ExpectAllEnd();
    const std::vector<std::string> final = peers.ExpectAgreement(peers.Names());
    ASSERT_EQ(static_cast<int>(final.size()), count);
    EXPECT_TRUE(SomeoneWon(final));
}

INSTANTIATE_TEST_SUITE_P(Engine, NetworkRound, ::testing::Values(RoundCase{2}, RoundCase{4}),
                         [](const ::testing::TestParamInfo<RoundCase>& info) {
                             return std::to_string(info.param.players) + "Peers";
                         });

// The peers stay on the title until Peers::Go: lock-step frames run there as in the round, and
// however slow the machine, the round cannot end before the test has stopped a peer.
const std::vector<std::string> kHeldOnTheTitle = {"--go", "go"};

// Waits until `name` has written at least `frames` frame lines; on failure the peers' output is
// shown.
bool WaitForFrames(Peers& peers, const std::string& name, int frames) {
    if (WaitUntil([&] { return peers.LineCount(name) >= frames; }, kStartLimit)) {
        return true;
    }
    for (const std::string& peer : peers.Names()) {
        ADD_FAILURE() << peer << " (" << peers.LineCount(peer) << " frames):\n" << peers.Output(peer);
    }
    return false;
}

// Waits until neither `first` nor `second` writes a frame for a while; the counts they stopped at.
std::pair<int, int> WaitForStill(Peers& peers, const std::string& first, const std::string& second) {
    std::pair<int, int> counts{-1, -1};
    for (int i = 0; i < 100; ++i) {
        const std::pair<int, int> now{peers.LineCount(first), peers.LineCount(second)};
        if (now == counts) {
            break;
        }
        counts = now;
        std::this_thread::sleep_for(300ms);
    }
    return counts;
}

TEST(NetworkPeers, AStoppedPeerHoldsTheOthersUntilItResumes) {
    Peers peers;
    auto with = [](std::vector<std::string> extra) {
        extra.insert(extra.end(), kHeldOnTheTitle.begin(), kHeldOnTheTitle.end());
        return extra;
    };
    ASSERT_TRUE(peers.StartHost("p1", 3, with({"--interval", "40"})));
    peers.Start("p2", "join", 3, with({"--interval", "50"}));
    ChildProcess& third = peers.Start("p3", "join", 3, with({"--interval", "60"}));
    ASSERT_TRUE(WaitForFrames(peers, "p1", 100));

    ASSERT_EQ(::kill(third.Pid(), SIGSTOP), 0);
    // The frames already in flight complete; then nothing moves while the third is stopped.
    const std::pair<int, int> held = WaitForStill(peers, "p1", "p2");
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(peers.LineCount("p1"), held.first);
    EXPECT_EQ(peers.LineCount("p2"), held.second);

    ASSERT_EQ(::kill(third.Pid(), SIGCONT), 0);
    ASSERT_TRUE(WaitUntil([&] { return peers.LineCount("p1") > held.first; }, kStartLimit));
    peers.Go();
    peers.ExpectAllEnd();
    const std::vector<std::string> final = peers.ExpectAgreement({"p1", "p2", "p3"});
    EXPECT_EQ(final.size(), 3u);
    EXPECT_TRUE(SomeoneWon(final));
}

TEST(NetworkPeers, AStoppedPeerIsDroppedAfterTheSilenceAndTheOthersPlayOn) {
    Peers peers;
    // Short enough for a test, long enough that no peer busy on a loaded machine looks gone.
    const std::vector<std::string> silence = {"--silence", "3000"};
    std::vector<std::string> first = silence;
    first.insert(first.end(), {"--interval", "40"});
    std::vector<std::string> second = silence;
    second.insert(second.end(), {"--interval", "55"});
    first.insert(first.end(), kHeldOnTheTitle.begin(), kHeldOnTheTitle.end());
    second.insert(second.end(), kHeldOnTheTitle.begin(), kHeldOnTheTitle.end());
    std::vector<std::string> idle = silence;
    idle.push_back("--idle");
    ASSERT_TRUE(peers.StartHost("p1", 3, first));
    peers.Start("p2", "join", 3, second);
    ChildProcess& third = peers.Start("p3", "join", 3, idle);
    ASSERT_TRUE(WaitForFrames(peers, "p1", 100));

    ASSERT_EQ(::kill(third.Pid(), SIGSTOP), 0);
    peers.Go();
    EXPECT_EQ(
        peers.Process(0).WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kRoundLimit)), 0)
        << peers.Output("p1");
    EXPECT_EQ(
        peers.Process(1).WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kRoundLimit)), 0)
        << peers.Output("p2");
    const std::vector<std::string> final = peers.ExpectAgreement({"p1", "p2"}, true);
    // The game ended between the two that stayed.
    EXPECT_EQ(final.size(), 2u);
    EXPECT_TRUE(SomeoneWon(final));
    ::kill(third.Pid(), SIGKILL);
}

TEST(NetworkPeers, QuittingWhileWaitingForAStoppedPeerEndsCleanly) {
    Peers peers;
    ChildProcess& host = (peers.StartHost("p1", 2, kHeldOnTheTitle), peers.Process(0));
    ChildProcess& other = peers.Start("p2", "join", 2, kHeldOnTheTitle);
    ASSERT_TRUE(WaitForFrames(peers, "p1", 100));
    ASSERT_EQ(::kill(other.Pid(), SIGSTOP), 0);
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(::kill(host.Pid(), SIGTERM), 0);
    EXPECT_EQ(host.WaitForExit(20s), 0) << peers.Output("p1");
    ::kill(other.Pid(), SIGKILL);
}

// The host records the round; a headless game process given the replay as its file plays it back
// twice to the round's final scores. The followed player's keys keep their recorded times, so on a
// slow machine the result can come a frame later than it did in the round: the scores must agree,
// the frame need not.
TEST(NetworkPeers, ARecordedRoundPlaysBackInAGameProcessToTheSameScoresTwice) {
    Peers peers;
    ASSERT_TRUE(peers.StartHost("p1", 2, {"--interval", "30", "--miss", "3", "--record", "p1.qp"}));
    peers.Start("p2", "join", 2, {"--interval", "35", "--miss", "4"});
    peers.ExpectAllEnd();
    const std::vector<std::string> recorded = peers.ExpectAgreement({"p1", "p2"});
    ASSERT_EQ(recorded.size(), 2u);

    for (const std::string name : {"r1", "r2"}) {
        peers.Start(name, "replay", 0, {"--file", "p1.qp"});
    }
    peers.ExpectAllEnd();
    for (const std::string name : {"r1", "r2"}) {
        SCOPED_TRACE(name);
        const Frames played = peers.FramesOf(name);
        ASSERT_TRUE(played.result.has_value()) << peers.Output(name);
        EXPECT_EQ(Scores(played.lines.at(*played.result)), recorded);
    }
}

// A player joins after the second peer has started its round. With the second peer waiting for
// all three, the newcomer is in the round with every frame and the three agree. With the second
// peer starting as soon as two are in (the host waits for three), the started peer refuses the
// newcomer's link and the join fails as a refusal, with the game's message that it has started or
// is full; nobody waits for ever: the host, told to give up, leaves, and the started peer plays its
// round to the end alone.
TEST(NetworkPeers, APlayerWhoJoinsAfterAnotherStartedIsInWithEveryFrameOrTurnedAway) {
    struct Case {
        const char* what;
        int secondWaitsFor;
        bool refused;
    };
    const Case cases[] = {
        {"the second peer waits for all three", 3, false},
        {"the second peer starts at two", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Peers peers;
        ASSERT_TRUE(peers.StartHost("p1", 3, {"--interval", "30"}));
        ChildProcess& second = peers.Start("p2", "join", c.secondWaitsFor, {"--interval", "35"});
        // The second peer is in the host's roster, and when it starts at two, it has started.
        ASSERT_TRUE(WaitUntil([&] { return peers.LogHolds("p1", u"Application: Player[p2:"); }, kStartLimit));
        if (c.refused) {
            ASSERT_TRUE(WaitUntil([&] { return peers.LogHolds("p2", u"p2:同期処理待ち"); }, kStartLimit));
        }
        ChildProcess& third = peers.Start("p3", "join", 3, {"--interval", "40"});
        if (!c.refused) {
            peers.ExpectAllEnd();
            EXPECT_EQ(peers.ExpectAgreement({"p1", "p2", "p3"}).size(), 3u);
            continue;
        }
        EXPECT_EQ(third.WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kStartLimit)), 2)
            << peers.Output("p3");
        EXPECT_TRUE(peers.LogHolds("p3", u"DirectPlay: 理由[参加拒否]"));
        EXPECT_TRUE(peers.LogHolds("p2", u"PeerSession: 参加拒否[p3]"));
        EXPECT_FALSE(peers.LogHolds("p1", u"Application: Player[p3:"));
        ChildProcess& host = peers.Process(0);
        ASSERT_EQ(::kill(host.Pid(), SIGTERM), 0);
        EXPECT_TRUE(
            host.WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kStartLimit)).has_value());
        EXPECT_EQ(second.WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kRoundLimit)), 0)
            << peers.Output("p2");
        const Frames alone = peers.FramesOf("p2");
        ASSERT_TRUE(alone.result.has_value());
        EXPECT_EQ(Scores(alone.lines.at(*alone.result)).size(), 1u);
    }
}

// A player's JoinDone reaches the host only after the host's first frame: the newcomer's machine
// stops (held by the test) while the member, asked about its link, answers late, and meanwhile the
// host and the member press OK, the member with the newcomer in its roster, the host without. The
// host refuses the newcomer at its JoinDone: the join fails as a refusal, with the game's message
// that it has started or is full, the member sees the newcomer leave, and host and member play
// their round to the same result instead of waiting for each other for ever.
TEST(NetworkPeers, APlayerWhoseJoinDoneComesAfterTheHostsFirstFrameIsTurnedAwayAndTheOthersAgree) {
    Peers peers;
    ASSERT_TRUE(peers.StartHost("p1", 2, {"--interval", "30", "--ok", "ok1"}));
    ChildProcess& member =
        peers.Start("p2", "join", 2, {"--interval", "35", "--ok", "ok2", "--answer-delay", "3000"});
    ASSERT_TRUE(WaitUntil([&] { return peers.LogHolds("p1", u"Application: Player[p2:"); }, kStartLimit));
    ChildProcess& late = peers.Start("p3", "join", 2, {"--interval", "40"});
    ASSERT_TRUE(
        WaitUntil([&] { return peers.LogHolds("p2", u"DirectPlay: IndicateConnect 受信"); }, kStartLimit));
    ASSERT_EQ(::kill(late.Pid(), SIGSTOP), 0);
    peers.Create("ok1");
    ASSERT_TRUE(
        WaitUntil([&] { return peers.LogHolds("p2", u"PeerSession: プレイヤー参加[p3:3]"); }, kStartLimit));
    peers.Create("ok2");
    ASSERT_TRUE(WaitUntil([&] { return peers.FramesOf("p1").lines.count(0) != 0; }, kStartLimit));
    ASSERT_EQ(::kill(late.Pid(), SIGCONT), 0);
    EXPECT_EQ(Scores(peers.FramesOf("p1").lines.at(0)).size(), 2u);

    EXPECT_EQ(late.WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kStartLimit)), 2)
        << peers.Output("p3");
    EXPECT_TRUE(peers.LogHolds("p3", u"DirectPlay: 理由[参加拒否]"));
    EXPECT_TRUE(peers.LogHolds("p1", u"PeerSession: 参加拒否[p3]"));
    EXPECT_FALSE(peers.LogHolds("p1", u"Application: Player[p3:"));
    EXPECT_TRUE(peers.LogHolds("p2", u"Application: Player[p3:3] 削除"));
    for (ChildProcess* peer : {&peers.Process(0), &member}) {
        EXPECT_EQ(peer->WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(kRoundLimit)), 0);
    }
    EXPECT_EQ(peers.ExpectAgreement({"p1", "p2"}, true).size(), 2u);
}

// A joiner that says Hello, is welcomed and then stops (a machine that froze, a faulty client)
// holds the host's queue of joiners only until it has been silent for the handshake time-out: a
// real player who asks two seconds later gets in within the game's own wait of 30 seconds, and the
// round is played.
TEST(NetworkPeers, AJoinerThatStopsAfterItsHelloKeepsNobodyOut) {
    using session_test::RawSocket;
    Peers peers;
    // The game's own time, so that the joiner waits for its join as long as a game does.
    ASSERT_TRUE(peers.StartHost("p1", 2, {"--interval", "30", "--speed", "1"}));
    RawSocket stalled(true, static_cast<std::uint16_t>(peers.Port()));
    ASSERT_FALSE(session_test::TakeWelcome(stalled, PellumApplication::kApplicationGuid, u"x").empty());

    std::this_thread::sleep_for(2s);
    peers.Start("p2", "join", 2, {"--interval", "35", "--speed", "1"});
    peers.ExpectAllEnd();
    EXPECT_EQ(peers.ExpectAgreement({"p1", "p2"}).size(), 2u);
    EXPECT_TRUE(stalled.WaitClosed(1000));
    EXPECT_TRUE(peers.LogHolds("p1", u"PeerSession: リンク切断[welcomed joiner stalled]"));
}

} // namespace
