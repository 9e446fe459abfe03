// A single round against the computer in the game installed into a test's own game folder: its
// files, and its play on a test display with synthetic keys.
#include "tests/game/program/SingleRound.h"

#include "tests/game/program/GameFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>

using gamefolder::LogCount;
using gamefolder::LogHolds;

void WriteRoundFiles(const std::filesystem::path& game, const std::u16string& moreSettings) {
    std::filesystem::create_directories(game / "word");
    TempDir::WriteFile((game / "word/test.txt").string(), "\x88\xA4\r\n\x82\xA0\x82\xA2\r\n");
    TempDir::WriteFile((game / "Quellan_u.ini").string(), Utf16Le(u"[Settings]\r\n"
                                                                  u"CPU=1\r\n"
                                                                  u"CPUSpeed=20\r\n"
                                                                  u"WinPoint=300\r\n"
                                                                  u"CompleteWordPoint=100\r\n"
                                                                  u"Word=word\\test.txt\r\n"
                                                                  u"InputMethod=0\r\n"
                                                                  u"DisplayKeyArray=1\r\n"
                                                                  u"KeyArrayWindowX=20\r\n"
                                                                  u"KeyArrayWindowY=560\r\n" +
                                                                  moreSettings +
                                                                  u"[DirectPlay]\r\n"
                                                                  u"PlayerName=たろう\r\n"));
}

void TypeSingleRound(const XvfbServer& display, const Xdotool& xdotool, ChildProcess& quellan,
                     const std::filesystem::path& game, const std::string& output, bool screenshots) {
    const std::string log = (game / "Quellan.log").string();
    const auto shoot = [&](const char* name, const std::string& window) {
        if (screenshots) {
            EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/" + std::string(name), window));
        }
    };

    // A settings step that shows a dialog is answered with its OK.
    std::string window = xdotool.WaitForWindow("^(設定|Quellan)$");
    ASSERT_FALSE(window.empty()) << TempDir::ReadFile(output);
    if (xdotool.Run({"getwindowname", window}).output.rfind("設定", 0) == 0) {
        shoot("quellan-settings.png", window);
        ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
        ASSERT_EQ(xdotool.Run({"key", "Return"}).exitCode, 0);
        window = xdotool.WaitForWindow("^Quellan$");
        ASSERT_FALSE(window.empty()) << TempDir::ReadFile(output);
    }
    // The keyboard chart of the player's method beside the game window.
    const std::string chart = xdotool.WaitForWindow("^キー配列$");
    ASSERT_FALSE(chart.empty()) << TempDir::ReadFile(output);
    shoot("quellan-keyarray.png", chart);
    // The first synchronised frame takes every player to the title.
    ASSERT_TRUE(WaitUntil([&] { return LogHolds(log, u"同期処理開始"); }, std::chrono::seconds(30)))
        << TempDir::ReadFile(output);
    shoot("quellan-title.png", window);

    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "Return"}).exitCode, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return LogHolds(log, u"Application: ゲームスタート"); }, std::chrono::seconds(20)))
        << TempDir::ReadFile(output);

    // "ai" again and again through the Qwerty romaji method, until the game is over (the level
    // is set from the ranking at the session's start and at every game's end).
    bool over = false;
    bool shot = !screenshots;
    for (int batch = 0; batch < 60 && !over; ++batch) {
        ASSERT_EQ(xdotool.Run({"key", "--delay", "60", "a", "i", "a", "i", "a", "i", "a", "i"}).exitCode, 0);
        over = LogCount(log, u"Application: LocalPlayer[たろう] レベル:") >= 2;
        if (!over && !shot && LogHolds(log, u"1 文字成功")) {
            shot = true;
            shoot("quellan-round.png", window);
        }
    }
    ASSERT_TRUE(over) << TempDir::ReadFile(output);

    // The result table back to the title, then Esc on the title ends the program.
    ASSERT_EQ(xdotool.Run({"key", "Return"}).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] { return LogHolds(log, u"Application: タイトル"); }, std::chrono::seconds(20)));
    ASSERT_TRUE(WaitUntil(
        [&] {
            xdotool.Run({"key", "Escape"});
            return quellan.WaitForExit(std::chrono::milliseconds(500)).has_value();
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(quellan.WaitForExit(std::chrono::seconds(1)), 0) << TempDir::ReadFile(output);
}
