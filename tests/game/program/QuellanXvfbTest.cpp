// The game program on a real X display, installed into a game folder as `make run` installs it:
// a single round against the computer typed with synthetic keys, and the score file and the
// history holding that round after the program ended; word lists refused or cut short, said on
// screen at the settings sheet's OK.
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/TextCodeSetup.h"
#include "game/core/History.h"
#include "game/core/Ranking.h"
#include "tests/game/program/GameFolder.h"
#include "tests/game/program/InstalledGameTest.h"
#include "tests/game/program/SingleRound.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using gamefolder::LogCount;
using gamefolder::LogHolds;

class QuellanProgram : public InstalledGameTest {};

TEST_F(QuellanProgram, ASingleRoundAgainstTheComputerIsTypedAndKeptInTheRecords) {
    ASSERT_TRUE(std::filesystem::exists(game_.Path() / "Quellan"));

    // One word to type, three to win, against a slow computer.
    WriteRoundFiles(game_.Path());

    // Started from another folder: the game finds its files in its own.
    const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-round.out";
    std::filesystem::remove(output);
    // "/single" starts at the settings sheet: single play needs no game-mode dialog.
    auto quellan = display_.Start({(game_.Path() / "Quellan").string(), "/single", "/debug"},
                                  game_.Path().parent_path().string(), output);
    ASSERT_TRUE(quellan->Started()) << quellan->Failure();
    const std::string log = game_ / "Quellan.log";
    // The game's log stays in the build folder for a look after the test.
    struct KeepLog {
        std::string from;
        ~KeepLog() {
            std::error_code error;
            std::filesystem::copy_file(from, QUELLAN_BINARY_DIR "/xvfb/quellan-round.log",
                                       std::filesystem::copy_options::overwrite_existing, error);
            std::filesystem::copy_file(std::filesystem::path(from).parent_path() / "score.qk",
                                       QUELLAN_BINARY_DIR "/xvfb/score.qk",
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
    } keepLog{log};

    ASSERT_NO_FATAL_FAILURE(TypeSingleRound(display_, xdotool_, *quellan, game_.Path(), output, true));
    EXPECT_GE(LogCount(log, u"Application: プレイヤー[たろう] 1 文字成功"), 6);

    // The exit save: the round in the score file and in the history.
    ASSERT_TRUE(SetupTextCodes());
    const gamefolder::RecordSettings settings;
    std::ifstream scoreFile(game_ / "score.qk", std::ios::binary);
    ASSERT_TRUE(scoreFile.is_open());
    Ranking ranking;
    ranking.Read(scoreFile);
    ASSERT_EQ(ranking.GetCount(), 1u);
    EXPECT_EQ(ranking.GetEntry(0).name, u"たろう");
    EXPECT_EQ(ranking.GetEntry(0).complete, 3);
    EXPECT_GT(ranking.GetEntry(0).speed, 0);
    std::ifstream historyFile(game_ / "history.qk", std::ios::binary);
    ASSERT_TRUE(historyFile.is_open());
    History history;
    history.Read(historyFile);
    EXPECT_EQ(history.GetRecordCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(game_ / "score.qk.tmp"));
    EXPECT_TRUE(LogHolds(log, u"----------- end -----------"));
}

// A list saved as UTF-8 gives no word: the sheet's OK says so and why, and the sheet opens
// again. Another list, whose reading stops at its third line, is taken after a message naming
// that line, and the title comes.
TEST_F(QuellanProgram, AWordListWithoutAWordIsRefusedAtTheSettingsAndAListCutShortIsSaidWhereItStops) {
    WriteRoundFiles(game_.Path());
    const std::string utf8 =
        "\xE6\x9E\x97\xE6\xAA\x8E\n\xE3\x82\x8A\xE3\x82\x93\xE3\x81\x94\n"; // 林檎 りんご
    TempDir::WriteFile((game_.Path() / "word/test.txt").string(), utf8);
    TempDir::WriteFile((game_.Path() / "word/cut.txt").string(), ToNarrow(u"愛\r\nあい\r\n", true) + utf8);

    const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-word-lists.out";
    std::filesystem::remove(output);
    auto quellan = display_.Start({(game_.Path() / "Quellan").string(), "/single", "/debug"},
                                  game_.Path().string(), output);
    ASSERT_TRUE(quellan->Started()) << quellan->Failure();
    const std::string log = game_ / "Quellan.log";
    const auto shoot = [&](const char* name, const std::string& window) {
        EXPECT_TRUE(display_.Screenshot(QUELLAN_BINARY_DIR "/screenshots/" + std::string(name), window));
    };
    // Answers the message box that shows over the sheet (captioned like the game window, which
    // is not shown before the sheet is done), after a screenshot.
    const auto answerMessage = [&](const char* screenshot) {
        const std::string box = xdotool_.WaitForWindow("^Quellan$");
        ASSERT_FALSE(box.empty()) << TempDir::ReadFile(output);
        EXPECT_FALSE(LogHolds(log, u"同期処理開始")) << "the round began";
        shoot(screenshot, box);
        ASSERT_EQ(xdotool_.Run({"windowfocus", "--sync", box}).exitCode, 0);
        ASSERT_EQ(xdotool_.Run({"key", "Return"}).exitCode, 0);
        ASSERT_TRUE(xdotool_.WaitForWindowGone("^Quellan$"));
    };

    std::string sheet = xdotool_.WaitForWindow("^設定$");
    ASSERT_FALSE(sheet.empty()) << TempDir::ReadFile(output);
    ASSERT_EQ(xdotool_.Run({"windowfocus", "--sync", sheet}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"key", "Return"}).exitCode, 0);
    ASSERT_NO_FATAL_FAILURE(answerMessage("quellan-word-list-refused.png"));
    EXPECT_TRUE(LogHolds(log, u"Application: word\\test.txt ワードが作成できません"));

    // The sheet again, on the rule page: the other list typed into the word list's box.
    sheet = xdotool_.WaitForWindow("^設定$");
    ASSERT_FALSE(sheet.empty()) << TempDir::ReadFile(output);
    ASSERT_TRUE(WaitUntil([&] { return xdotool_.Run({"windowfocus", "--sync", sheet}).exitCode == 0; }));
    ASSERT_EQ(xdotool_.Run({"key", "alt+w", "ctrl+a"}).exitCode, 0);
    ASSERT_EQ(xdotool_.Run({"type", "--delay", "30", "word\\cut.txt"}).exitCode, 0);
    shoot("quellan-word-list-chosen.png", sheet);
    // Return in the name's box is the sheet's OK.
    ASSERT_EQ(xdotool_.Run({"key", "alt+p", "Return"}).exitCode, 0);
    ASSERT_NO_FATAL_FAILURE(answerMessage("quellan-word-list-cut.png"));

    ASSERT_TRUE(WaitUntil([&] { return LogHolds(log, u"同期処理開始"); }, std::chrono::seconds(30)))
        << TempDir::ReadFile(output);
    EXPECT_TRUE(
        LogHolds(log, u"WordProducerFile: word\\cut.txt 3 行目に Shift-JIS として読めない文字がある"));
    const std::string window = xdotool_.WaitForWindow("^Quellan$");
    ASSERT_FALSE(window.empty()) << TempDir::ReadFile(output);
    ASSERT_TRUE(WaitUntil(
        [&] {
            xdotool_.Run({"windowfocus", "--sync", window});
            xdotool_.Run({"key", "Escape"});
            return quellan->WaitForExit(std::chrono::milliseconds(500)).has_value();
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(quellan->WaitForExit(std::chrono::seconds(1)), 0) << TempDir::ReadFile(output);
}

} // namespace
