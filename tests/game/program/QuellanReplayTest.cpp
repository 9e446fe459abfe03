// The game program playing replays on a real X display: a typed round recorded and played back
// twice to the same results with no records kept, replay files that cannot be played refused at
// the start with the program ending cleanly, a replay that cannot go on ending the program, and a
// replay whose shown player leaves playing on to its end.
#include "common/foundation/FileCoderCompress.h"
#include "common/foundation/TextCodeSetup.h"
#include "common/version/PellumConst.h"
#include "game/core/History.h"
#include "game/core/StateKeys.h"
#include "game/message/GameMessage.h"
#include "game/message/MessageHolder.h"
#include "game/message/Rule.h"
#include "platform/Utf8.h"
#include "tests/game/program/GameFolder.h"
#include "tests/game/program/InstalledGameTest.h"
#include "tests/game/program/SingleRound.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TypingHelpers.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gamefolder::LogHolds;

// The round of WriteRoundFiles: one word of two keys (a, i), 100 points a word, 300 win, no
// penalty for a miss, no share for a part of a word.
constexpr int kKeysPerWord = 2;
constexpr int kWordPoints = 100;
constexpr int kTargetPoints = 300;

// The lines of a UTF-16LE text file (the game's log, its settings file).
std::vector<std::u16string> Utf16Lines(const std::string& path) {
    const std::string bytes = TempDir::ReadFile(path);
    std::u16string text;
    for (std::size_t at = bytes.rfind("\xFF\xFE", 0) == 0 ? 2 : 0; at + 1 < bytes.size(); at += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                             static_cast<unsigned char>(bytes[at + 1]) << 8));
    }
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find(u"\r\n"); end != std::u16string::npos; end = text.find(u"\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The text of every line of the game's log, without the time, process, thread and source
// position in front of it.
std::vector<std::u16string> LogTexts(const std::string& logPath) {
    std::vector<std::u16string> texts = Utf16Lines(logPath);
    for (std::u16string& line : texts) {
        if (const std::size_t text = line.find(u") "); text != std::u16string::npos) {
            line.erase(0, text + 2);
        }
    }
    return texts;
}

// One player's end of the game.
struct Standing {
    int words = 0;
    int points = 0;
    int rank = 0; // 1 for the most points; equal points share a rank
    bool operator==(const Standing&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Standing& s) {
    return out << s.words << " words, " << s.points << " points, rank " << s.rank;
}

// A game as the game's debug log tells it: every key the play state took or refused and every
// retirement, by player name, and every change of word, in the order the frames played them; and
// from them each player's words, points and rank under the round's rules. `names` are the
// players (one who typed nothing has no line).
struct Play {
    std::vector<std::u16string> events;
    std::map<std::u16string, Standing> standings;
};

Play PlayOf(const std::string& logPath, const std::vector<std::u16string>& names) {
    static const std::u16string kPlayer = u"Application: プレイヤー[";
    Play play;
    for (const std::u16string& name : names) {
        play.standings[name];
    }
    std::map<std::u16string, int> typed; // keys of the current word
    for (const std::u16string& text : LogTexts(logPath)) {
        if (text.ends_with(u":次のワードへ")) {
            // Every player's word changes; the name in front is the local player's, if any.
            play.events.push_back(u"次のワードへ");
            typed.clear();
            continue;
        }
        const std::size_t close = text.find(u"] ", kPlayer.size());
        if (!text.starts_with(kPlayer) || close == std::u16string::npos) {
            continue;
        }
        const std::u16string what = text.substr(close + 2);
        if (what != u"1 文字成功" && what != u"1 文字ミス" && what != u"終了") {
            continue;
        }
        play.events.push_back(text);
        const std::u16string name = text.substr(kPlayer.size(), close - kPlayer.size());
        Standing& standing = play.standings[name];
        if (what == u"1 文字成功" && ++typed[name] == kKeysPerWord) {
            ++standing.words;
            standing.points = std::min(kTargetPoints, standing.points + kWordPoints);
        }
    }
    for (auto& [name, standing] : play.standings) {
        standing.rank = 1 + static_cast<int>(std::count_if(
                                play.standings.begin(), play.standings.end(),
                                [&](const auto& other) { return other.second.points > standing.points; }));
    }
    return play;
}

// The value of `key` in the settings file (UTF-16LE), or empty.
std::u16string SettingOf(const std::filesystem::path& game, const std::u16string& key) {
    for (const std::u16string& line : Utf16Lines((game / "Quellan_u.ini").string())) {
        if (line.starts_with(key + u"=")) {
            return line.substr(key.size() + 1);
        }
    }
    return u"";
}

// Every file of the game folder's records (score file, history, replay folder) with its bytes.
std::map<std::string, std::string> Records(const std::filesystem::path& game) {
    std::map<std::string, std::string> records;
    for (const char* name : {"score.qk", "history.qk", "score.qk.tmp", "history.qk.tmp"}) {
        if (std::filesystem::exists(game / name)) {
            records[name] = TempDir::ReadFile((game / name).string());
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(game / "replay")) {
        records["replay/" + entry.path().filename().string()] = TempDir::ReadFile(entry.path().string());
    }
    return records;
}

// Copies the game's log to the build folder for a look after the test; its path there.
std::string KeepLog(const std::filesystem::path& game, const std::string& name) {
    const std::string kept = QUELLAN_BINARY_DIR "/xvfb/" + name;
    std::error_code error;
    std::filesystem::copy_file(game / "Quellan.log", kept, std::filesystem::copy_options::overwrite_existing,
                               error);
    return kept;
}

class QuellanReplay : public InstalledGameTest {};

TEST_F(QuellanReplay, ARecordedRoundPlaysBackTwiceToItsResultsAndKeepsNoRecords) {
    // The ranks follow the points, which the log tells (not the total point); the replay is kept
    // as replay\replay.qp, as by default. A still background lets a screenshot settle.
    WriteRoundFiles(game_.Path(),
                    u"WinAll=1\r\nSaveReplay=1\r\nReplayName=replay\\replay.qp\r\nBGScroll=0\r\n");
    const std::string quellanPath = (game_.Path() / "Quellan").string();
    const std::string startFolder = game_.Path().parent_path().string();

    // The round, typed and recorded.
    const std::string roundOutput = QUELLAN_BINARY_DIR "/xvfb/quellan-recorded.out";
    std::filesystem::remove(roundOutput);
    {
        auto quellan = display_.Start({quellanPath, "/single", "/debug"}, startFolder, roundOutput);
        ASSERT_TRUE(quellan->Started()) << quellan->Failure();
        struct Keep {
            const std::filesystem::path& game;
            ~Keep() { KeepLog(game, "quellan-recorded.log"); }
        } keep{game_.Path()};
        ASSERT_NO_FATAL_FAILURE(
            TypeSingleRound(display_, xdotool_, *quellan, game_.Path(), roundOutput, false));
    }
    const std::string recordedLog = KeepLog(game_.Path(), "quellan-recorded.log");
    const std::filesystem::path replay = game_.Path() / "replay/replay.qp";
    ASSERT_TRUE(std::filesystem::exists(replay));

    // The recorded round's results as the program kept them: its history, best first.
    ASSERT_TRUE(SetupTextCodes());
    const gamefolder::RecordSettings settings;
    std::ifstream historyFile(game_ / "history.qk", std::ios::binary);
    History history;
    history.Read(historyFile);
    ASSERT_EQ(history.GetRecordCount(), 1u);
    const std::vector<HistoryPlayerRow>& rows = history.GetRecord(0).rows;
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::u16string> names;
    for (const HistoryPlayerRow& row : rows) {
        names.push_back(row.name);
    }
    // The log's account of the round agrees with the history: words and order.
    const Play recorded = PlayOf(recordedLog, names);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(ToUtf8(rows[i].name));
        EXPECT_EQ(recorded.standings.at(rows[i].name).words, rows[i].complete);
        if (i > 0) {
            EXPECT_LE(recorded.standings.at(rows[i - 1].name).rank, recorded.standings.at(rows[i].name).rank);
        }
    }
    EXPECT_EQ(recorded.standings.at(u"たろう"), (Standing{3, 300, 1}));

    const std::map<std::string, std::string> records = Records(game_.Path());
    const std::u16string saveReplay = SettingOf(game_.Path(), u"SaveReplay");
    const std::u16string replayName = SettingOf(game_.Path(), u"ReplayName");
    EXPECT_EQ(saveReplay, u"1");
    EXPECT_EQ(replayName, u"replay\\replay.qp");

    // A copy that lost the last byte of the file (a byte of zlib's own checksum): its records and
    // their check value are whole, so it plays like the file itself.
    const std::filesystem::path cut = game_.Path() / "cut.qp";
    const std::string replayBytes = TempDir::ReadFile(replay.string());
    TempDir::WriteFile(cut.string(), replayBytes.substr(0, replayBytes.size() - 1));

    // Played twice with no input, and the cut copy once: the file alone on the command line, as
    // the replay viewer starts it. Each run ends by itself when the records run out.
    const struct {
        const char* run;
        std::filesystem::path file;
        const char* title;
    } runs[] = {
        {"quellan-replay-1", replay, "^replay\\.qp - Quellan$"},
        {"quellan-replay-2", replay, "^replay\\.qp - Quellan$"},
        {"quellan-replay-cut", cut, "^cut\\.qp - Quellan$"},
    };
    for (const auto& [run, file, title] : runs) {
        SCOPED_TRACE(run);
        const std::string output = QUELLAN_BINARY_DIR "/xvfb/" + std::string(run) + ".out";
        std::filesystem::remove(output);
        auto quellan = display_.Start({quellanPath, file.string(), "/debug"}, startFolder, output);
        ASSERT_TRUE(quellan->Started()) << quellan->Failure();
        // The window is titled after the file.
        const std::string window = xdotool_.WaitForWindow(title);
        EXPECT_FALSE(window.empty()) << TempDir::ReadFile(output);
        const std::string log = (game_.Path() / "Quellan.log").string();
        if (!window.empty() && run != std::string("quellan-replay-2") &&
            WaitUntil([&] { return LogHolds(log, u"1 文字成功"); }, std::chrono::seconds(30))) {
            const std::string shot = run == std::string("quellan-replay-1") ? "quellan-replay" : run;
            EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/" + shot + ".png", window));
        }
        const std::optional<int> exit = quellan->WaitForExit(std::chrono::seconds(120));
        const std::string kept = KeepLog(game_.Path(), std::string(run) + ".log");
        ASSERT_EQ(exit, 0) << TempDir::ReadFile(output);

        EXPECT_TRUE(LogHolds(kept, u"Application: Replay 開始[" + FromUtf8(file.string()) + u"]"));
        const Play played = PlayOf(kept, names);
        EXPECT_EQ(played.events, recorded.events);
        for (const std::u16string& name : names) {
            EXPECT_EQ(played.standings.at(name), recorded.standings.at(name)) << ToUtf8(name);
        }
        // No result is kept: no ranking, no history, no replay.
        EXPECT_FALSE(LogHolds(kept, u"Application: LocalPlayer["));
        EXPECT_FALSE(LogHolds(kept, u"Application: ランキング書き込み"));
        EXPECT_FALSE(LogHolds(kept, u"Application: 対戦履歴書き込み"));
        EXPECT_TRUE(LogHolds(kept, u"----------- end -----------"));
        EXPECT_EQ(Records(game_.Path()), records);
        // The replay's own file and switch stay out of the settings.
        EXPECT_EQ(SettingOf(game_.Path(), u"SaveReplay"), saveReplay);
        EXPECT_EQ(SettingOf(game_.Path(), u"ReplayName"), replayName);
    }
}

// A replay of one player whose recorded game information carries `infoVersion`, saved as a
// file of `fileVersion`.
std::string ReplayOfVersion(int fileVersion, int infoVersion) {
    Version& version = PellumConst::GetInstance()->GetVersion();
    const int effective = version.GetVersion();
    version.SetEffectiveVersion(fileVersion);
    MessageHolder holder;
    holder.Add(1, GameMessage::BuildAddPlayer(u"たろう"));
    holder.Add(1, GameMessage::BuildGameInfo(Rule(), 7, 0, true, infoVersion));
    std::ostringstream out;
    holder.Save(out);
    version.SetEffectiveVersion(effective);
    return out.str();
}

TEST_F(QuellanReplay, AReplayThatCannotBePlayedEndsTheProgramAfterItsMessages) {
    WriteRoundFiles(game_.Path());
    ASSERT_TRUE(SetupTextCodes());
    const int version = PellumConst::GetInstance()->GetVersion().GetVersion();
    // A playable replay with one byte of its records changed: the check value no longer fits.
    const std::string playable = ReplayOfVersion(version, version);
    std::string changed;
    {
        std::istringstream in(playable);
        std::ostringstream content;
        FileCoderCompress().Decode(in, content);
        std::string bytes = content.str();
        bytes[bytes.size() / 2] ^= 1;
        std::istringstream changedIn(bytes);
        std::ostringstream out;
        FileCoderCompress().Encode(changedIn, out);
        changed = out.str();
    }

    struct Case {
        const char* label;
        std::string file; // empty: no file
        int messages;     // message boxes before the program ends
    };
    const Case cases[] = {
        // "リプレイデータが開けません。"
        {"missing", "", 1},
        // "リプレイデータが不正です。"
        {"a byte changed", changed, 1},
        // "File Error." or "リプレイデータが不正です。": the records end inside the content.
        {"cut inside its records", playable.substr(0, playable.size() / 2), 1},
        // The refusal of the version, then "アプリケーションを終了します。".
        {"recorded with version 202", ReplayOfVersion(202, 202), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path file = game_.Path() / "bad.qp";
        std::filesystem::remove(file);
        if (!c.file.empty()) {
            TempDir::WriteFile(file.string(), c.file);
        }
        const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-refused.out";
        std::filesystem::remove(output);
        auto quellan = display_.Start({(game_.Path() / "Quellan").string(), file.string(), "/debug"},
                                      game_.Path().string(), output);
        ASSERT_TRUE(quellan->Started()) << quellan->Failure();

        // Each message box is answered with its OK; the program then ends by itself.
        int messages = 0;
        std::string answered;
        std::optional<int> exit;
        ASSERT_TRUE(WaitUntil(
            [&] {
                exit = quellan->WaitForExit(std::chrono::milliseconds(0));
                if (exit) {
                    return true;
                }
                const std::string box = xdotool_.WaitForWindow("^Quellan$", std::chrono::milliseconds(500));
                if (!box.empty() && box != answered) {
                    ++messages;
                    display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-refused-" +
                                            std::to_string(&c - cases) + "-" + std::to_string(messages) +
                                            ".png",
                                        box);
                    xdotool_.Run({"windowfocus", "--sync", box});
                    xdotool_.Run({"key", "Return"});
                    answered = box;
                }
                return false;
            },
            std::chrono::seconds(60)))
            << TempDir::ReadFile(output);
        const std::string log = KeepLog(game_.Path(), "quellan-refused.log");
        EXPECT_EQ(messages, c.messages);
        // A failed start, not a crash: the start-up's own failure status after a whole shut-down.
        EXPECT_EQ(exit, 1) << TempDir::ReadFile(output);
        EXPECT_EQ(TempDir::ReadFile(output).find("Sanitizer"), std::string::npos)
            << TempDir::ReadFile(output);
        EXPECT_TRUE(LogHolds(log, u"Application: Replay 開始["));
        EXPECT_FALSE(LogHolds(log, u"同期処理開始"));
        EXPECT_FALSE(LogHolds(log, u"ゲームスタート"));
        EXPECT_TRUE(LogHolds(log, u"----------- end -----------"));
        EXPECT_FALSE(std::filesystem::exists(game_.Path() / "replay/replay.qp"));
    }
}

TEST_F(QuellanReplay, AReplayThatCannotGoOnEndsTheProgramWithTheReason) {
    WriteRoundFiles(game_.Path());
    ASSERT_TRUE(SetupTextCodes());
    // Two players play frames 1 and 2; then the first one's next action is of frame 40, and the
    // second one's action of frame 3, which the game needs first, lies behind it.
    const auto action = [](int frame) {
        GameMessage::ActionFields fields;
        fields.frame = frame;
        return GameMessage::BuildAction(fields);
    };
    {
        MessageHolder holder;
        holder.Add(1, GameMessage::BuildAddPlayer(u"たろう"));
        holder.Add(2, GameMessage::BuildAddPlayer(u"はなこ"));
        for (const auto& [sender, frame] :
             std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 40}, {2, 3}}) {
            holder.Add(sender, action(frame));
        }
        std::ofstream out(game_.Path() / "stalled.qp", std::ios::binary);
        holder.Save(out);
    }
    const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-stalled.out";
    std::filesystem::remove(output);
    auto quellan = display_.Start(
        {(game_.Path() / "Quellan").string(), (game_.Path() / "stalled.qp").string(), "/debug"},
        game_.Path().string(), output);
    ASSERT_TRUE(quellan->Started()) << quellan->Failure();

    // The program ends by itself, as when the records run out, and its log says why.
    const std::optional<int> exit = quellan->WaitForExit(std::chrono::seconds(120));
    const std::string log = KeepLog(game_.Path(), "quellan-stalled.log");
    ASSERT_EQ(exit, 0) << TempDir::ReadFile(output);
    EXPECT_EQ(TempDir::ReadFile(output).find("Sanitizer"), std::string::npos) << TempDir::ReadFile(output);
    const std::vector<std::u16string> texts = LogTexts(log);
    EXPECT_EQ(
        std::count(texts.begin(), texts.end(),
                   u"PellumApplication ReplayThread: 再生を続けられません。ゲームはフレーム[3]でメッセージを"
                   u"待っていますが、次の記録はID[1]のフレーム[40]です。再生を終了します"),
        1);
    EXPECT_TRUE(LogHolds(log, u"----------- end -----------"));
}

TEST_F(QuellanReplay, AReplayWhoseShownPlayerLeavesPlaysOnFromTheNextPlayersSeatToItsEnd) {
    // A still background lets the screenshot settle.
    WriteRoundFiles(game_.Path(), u"BGScroll=0\r\n");
    ASSERT_TRUE(SetupTextCodes());
    // たろう (1), shown as the first recorded player, and はなこ (2) take frame 1; たろう leaves;
    // はなこ starts the game alone, waits out the count-down (four seconds of frames), types the
    // word and proposes the next; three seconds of empty frames end the records.
    const auto action = [](int frame, std::vector<KeyCode> keys = {}) {
        GameMessage::ActionFields fields;
        fields.frame = frame;
        fields.keys = std::move(keys);
        return GameMessage::BuildAction(fields);
    };
    {
        MessageHolder holder;
        holder.Add(1, GameMessage::BuildAddPlayer(u"たろう"));
        holder.Add(2, GameMessage::BuildAddPlayer(u"はなこ"));
        for (int id : {1, 2}) {
            holder.Add(id, GameMessage::BuildPlayerInfo(0, 0, 0, {}, {}));
            holder.Add(id, action(1));
        }
        holder.Add(1, GameMessage::BuildDestroyPlayer());
        holder.Add(2, action(2, {StateKeys::kEnter}));
        holder.Add(2, GameMessage::BuildWord(u"愛", u"あい"));
        int frame = 3;
        for (; frame < 243; ++frame) {
            holder.Add(2, action(frame));
        }
        holder.Add(2, action(frame++, typing::Keys(typing::Layout::Qwerty, u"ai")));
        holder.Add(2, GameMessage::BuildWord(u"愛", u"あい"));
        for (const int last = frame + 180; frame < last; ++frame) {
            holder.Add(2, action(frame));
        }
        std::ofstream out(game_.Path() / "left.qp", std::ios::binary);
        holder.Save(out);
    }
    const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-left.out";
    std::filesystem::remove(output);
    auto quellan =
        display_.Start({(game_.Path() / "Quellan").string(), (game_.Path() / "left.qp").string(), "/debug"},
                       game_.Path().string(), output);
    ASSERT_TRUE(quellan->Started()) << quellan->Failure();
    const std::string window = xdotool_.WaitForWindow("^left\\.qp - Quellan$");
    EXPECT_FALSE(window.empty()) << TempDir::ReadFile(output);
    const std::string log = (game_.Path() / "Quellan.log").string();
    if (!window.empty() &&
        WaitUntil([&] { return LogHolds(log, u"1 文字成功"); }, std::chrono::seconds(30))) {
        EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-replay-left.png", window));
    }

    // The program plays the round on to the end of its records and then ends by itself.
    const std::optional<int> exit = quellan->WaitForExit(std::chrono::seconds(120));
    const std::string kept = KeepLog(game_.Path(), "quellan-left.log");
    ASSERT_EQ(exit, 0) << TempDir::ReadFile(output);
    EXPECT_EQ(TempDir::ReadFile(output).find("Sanitizer"), std::string::npos) << TempDir::ReadFile(output);
    const std::vector<std::u16string> texts = LogTexts(kept);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::u16string& text) {
                                return text.starts_with(u"PellumApplication ReplayThread: 表示していた"
                                                        u"プレイヤーが抜けたため、フレーム[") &&
                                       text.ends_with(u"]からプレイヤー[はなこ:2]を表示します");
                            }),
              1);
    EXPECT_FALSE(LogHolds(kept, u"再生を続けられません"));
    EXPECT_EQ(PlayOf(kept, {u"はなこ"}).standings.at(u"はなこ"), (Standing{1, kWordPoints, 1}));
    EXPECT_EQ(gamefolder::LogCount(kept, u"はなこ:次のワードへ"), 2);
    EXPECT_TRUE(LogHolds(kept, u"----------- end -----------"));
}

} // namespace
