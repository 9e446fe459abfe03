// The game program on a real X display, installed into a game folder as `make run` installs it:
// a single round against the computer typed with synthetic keys, and the score file and the
// history holding that round after the program ended.
#include "common/foundation/TextCodeSetup.h"
#include "game/core/History.h"
#include "game/core/PellumConfig.h"
#include "game/core/Ranking.h"
#include "tests/game/program/GameFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using gamefolder::InstallGame;
using gamefolder::LogCount;
using gamefolder::LogHolds;

TEST(QuellanProgram, ASingleRoundAgainstTheComputerIsTypedAndKeptInTheRecords) {
    XvfbServer display;
    if (!display.Running()) {
        GTEST_SKIP() << "no X display: " << display.Failure();
    }
    Xdotool xdotool(display);
    ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();
    TempDir game;
    ASSERT_NO_FATAL_FAILURE(InstallGame(game.Path()));
    ASSERT_TRUE(std::filesystem::exists(game.Path() / "Quellan"));

    // One word, 愛 (あい), so that the keys to type are known; three words win; the computer types
    // 20 keys a minute, far slower than the test.
    std::filesystem::create_directories(game.Path() / "word");
    TempDir::WriteFile(game / "word/test.txt", "\x88\xA4\r\n\x82\xA0\x82\xA2\r\n");
    TempDir::WriteFile(game / "Quellan_u.ini", Utf16Le(u"[Settings]\r\n"
                                                       u"CPU=1\r\n"
                                                       u"CPUSpeed=20\r\n"
                                                       u"WinPoint=300\r\n"
                                                       u"CompleteWordPoint=100\r\n"
                                                       u"Word=word\\test.txt\r\n"
                                                       u"InputMethod=0\r\n"
                                                       u"DisplayKeyArray=1\r\n"
                                                       u"KeyArrayWindowX=20\r\n"
                                                       u"KeyArrayWindowY=560\r\n"
                                                       u"[DirectPlay]\r\n"
                                                       u"PlayerName=たろう\r\n"));

    // Started from another folder: the game finds its files in its own.
    const std::string output = QUELLAN_BINARY_DIR "/xvfb/quellan-round.out";
    std::filesystem::remove(output);
    // "/single" starts at the settings sheet: single play needs no game-mode dialog.
    auto quellan = display.Start({(game.Path() / "Quellan").string(), "/single", "/debug"},
                                 game.Path().parent_path().string(), output);
    ASSERT_TRUE(quellan->Started()) << quellan->Failure();
    const std::string log = game / "Quellan.log";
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

    // A settings step that shows a dialog is answered with its OK.
    std::string window = xdotool.WaitForWindow("^(設定|Quellan)$");
    ASSERT_FALSE(window.empty()) << TempDir::ReadFile(output);
    if (xdotool.Run({"getwindowname", window}).output.rfind("設定", 0) == 0) {
        EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-settings.png", window));
        ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
        ASSERT_EQ(xdotool.Run({"key", "Return"}).exitCode, 0);
        window = xdotool.WaitForWindow("^Quellan$");
        ASSERT_FALSE(window.empty()) << TempDir::ReadFile(output);
    }
    // The keyboard chart of the player's method beside the game window.
    const std::string chart = xdotool.WaitForWindow("^キー配列$");
    ASSERT_FALSE(chart.empty()) << TempDir::ReadFile(output);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-keyarray.png", chart));
    // The first synchronised frame takes every player to the title.
    ASSERT_TRUE(WaitUntil([&] { return LogHolds(log, u"同期処理開始"); }, std::chrono::seconds(30)))
        << TempDir::ReadFile(output);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-title.png", window));

    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "Return"}).exitCode, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return LogHolds(log, u"Application: ゲームスタート"); }, std::chrono::seconds(20)))
        << TempDir::ReadFile(output);

    // "ai" again and again through the Qwerty romaji method, until the game is over (the level
    // is set from the ranking at the session's start and at every game's end).
    bool over = false;
    bool shot = false;
    for (int batch = 0; batch < 60 && !over; ++batch) {
        ASSERT_EQ(xdotool.Run({"key", "--delay", "60", "a", "i", "a", "i", "a", "i", "a", "i"}).exitCode, 0);
        over = LogCount(log, u"Application: LocalPlayer[たろう] レベル:") >= 2;
        if (!over && !shot && LogHolds(log, u"1 文字成功")) {
            shot = true;
            EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/quellan-round.png", window));
        }
    }
    ASSERT_TRUE(over) << TempDir::ReadFile(output);
    EXPECT_GE(LogCount(log, u"Application: プレイヤー[たろう] 1 文字成功"), 6);

    // The result table back to the title, then Esc on the title ends the program.
    ASSERT_EQ(xdotool.Run({"key", "Return"}).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] { return LogHolds(log, u"Application: タイトル"); }, std::chrono::seconds(20)));
    ASSERT_TRUE(WaitUntil(
        [&] {
            xdotool.Run({"key", "Escape"});
            return quellan->WaitForExit(std::chrono::milliseconds(500)).has_value();
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(quellan->WaitForExit(std::chrono::seconds(1)), 0) << TempDir::ReadFile(output);

    // The exit save: the round in the score file and in the history.
    ASSERT_TRUE(SetupTextCodes());
    // The score file names input methods by id: the settings register them, as in the game.
    PellumConfig::GetInstance();
    struct FreeSettings {
        ~FreeSettings() { PellumConfig::DeleteInstance(); }
    } freeSettings;
    std::ifstream scoreFile(game / "score.qk", std::ios::binary);
    ASSERT_TRUE(scoreFile.is_open());
    Ranking ranking;
    ranking.Read(scoreFile);
    ASSERT_EQ(ranking.GetCount(), 1u);
    EXPECT_EQ(ranking.GetEntry(0).name, u"たろう");
    EXPECT_EQ(ranking.GetEntry(0).complete, 3);
    EXPECT_GT(ranking.GetEntry(0).speed, 0);
    std::ifstream historyFile(game / "history.qk", std::ios::binary);
    ASSERT_TRUE(historyFile.is_open());
    History history;
    history.Read(historyFile);
    EXPECT_EQ(history.GetRecordCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(game / "score.qk.tmp"));
    EXPECT_TRUE(LogHolds(log, u"----------- end -----------"));
}

} // namespace
