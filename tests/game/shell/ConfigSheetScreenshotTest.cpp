// The settings sheet in a real program on a private X display: every page and the custom scoring
// dialog photographed for a person to look at, reached with the keys a user presses.
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

const std::string kShots = QUELLAN_BINARY_DIR "/screenshots/";

class ConfigSheetOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.Running()) {
            GTEST_SKIP() << "no X display: " << display_.Failure();
        }
        ASSERT_TRUE(xdotool_.Available()) << xdotool_.Failure();
        std::filesystem::create_directories(dir_.Path() / "word");
        TempDir::WriteFile(dir_ / "word/word.txt", "x");
        TempDir::WriteFile(dir_ / "word/travel.txt", "x");
        TempDir::WriteFile(
            dir_ / "Quellan_u.ini",
            Utf16Le(u"[DirectPlay]\r\nPlayerName=たろう\r\n[Settings]\r\nCPU=1\r\nBGImage=0\r\n"
                    u"BGColor=3368601\r\n"));
    }

    // Starts the probe in `mode` and waits for its sheet; the window's id.
    std::string Start(const std::string& mode) {
        log_ = dir_ / (mode + ".log");
        probe_ = display_.Start({CONFIG_SHEET_PROBE, mode}, dir_.Path().string(), log_);
        EXPECT_TRUE(probe_->Started()) << probe_->Failure();
        const std::string window = xdotool_.WaitForWindow("^設定$");
        EXPECT_FALSE(window.empty()) << TempDir::ReadFile(log_);
        if (!window.empty()) {
            EXPECT_EQ(xdotool_.Run({"windowfocus", "--sync", window}).exitCode, 0);
        }
        return window;
    }

    void Key(const std::string& keys) { EXPECT_EQ(xdotool_.Run({"key", keys}).exitCode, 0); }

    // Photographs `window` into `name` once it shows something other than `previous` (the last
    // photograph, when a key was just pressed to change it).
    void Shoot(const std::string& window, const std::string& name, const std::string& previous = "") {
        const std::string path = kShots + name;
        const bool changed = WaitUntil(
            [&] {
                return display_.Screenshot(path, window) &&
                       (previous.empty() || TempDir::ReadFile(path) != TempDir::ReadFile(kShots + previous));
            },
            std::chrono::seconds(10), std::chrono::milliseconds(50));
        EXPECT_TRUE(changed) << name;
    }

    std::string Finish() {
        const auto code = probe_->WaitForExit(std::chrono::seconds(20));
        const std::string said = TempDir::ReadFile(log_);
        EXPECT_EQ(code, 0) << said;
        return said;
    }

    XvfbServer display_{1024, 768};
    Xdotool xdotool_{display_};
    TempDir dir_;
    std::string log_;
    std::unique_ptr<ChildProcess> probe_;
};

TEST_F(ConfigSheetOnX, EveryPageOfAHostsSheet) {
    const std::string window = Start("host");
    ASSERT_FALSE(window.empty());
    Shoot(window, "config-sheet-1-rule.png");

    Key("alt+e");
    const std::string custom = xdotool_.WaitForWindow("^カスタムルール$");
    ASSERT_FALSE(custom.empty());
    Shoot(custom, "config-sheet-1-custom-rule.png");
    Key("Escape");
    // The page keys go to the sheet only once the dialog has gone and the sheet has the focus
    // back; on a busy machine that takes a moment.
    EXPECT_TRUE(xdotool_.WaitForWindowGone("^カスタムルール$"));
    EXPECT_EQ(xdotool_.Run({"windowfocus", "--sync", window}).exitCode, 0);

    const char* pages[] = {"config-sheet-1-rule.png",   "config-sheet-2-network.png",
                           "config-sheet-3-screen.png", "config-sheet-4-sound.png",
                           "config-sheet-5-replay.png", "config-sheet-6-record.png"};
    for (int i = 1; i < 6; ++i) {
        Key("ctrl+Tab");
        Shoot(window, pages[i], pages[i - 1]);
    }
    Key("Escape");
    const std::string said = Finish();
    EXPECT_NE(said.find("next 1\nresult 1\n"), std::string::npos) << said;
}

TEST_F(ConfigSheetOnX, TheComputerOpponentPageOfSinglePlay) {
    const std::string window = Start("single");
    ASSERT_FALSE(window.empty());
    Shoot(window, "config-sheet-single-rule.png");
    Key("ctrl+shift+Tab");
    Shoot(window, "config-sheet-7-cpu.png", "config-sheet-single-rule.png");
    Key("Return");
    const std::string said = Finish();
    EXPECT_NE(said.find("StartSinglePlay\nApplyPlayerSettings\nShowKeyArray\nnext 0\nresult 1\n"),
              std::string::npos)
        << said;
}

} // namespace
