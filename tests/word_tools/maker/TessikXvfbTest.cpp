// The word list maker as a program on a real X display: it opens the default word list given on
// its command line, shows it, and opens the word dialog on Ctrl+W; screenshots of both go to the
// build folder.
#include "tests/support/TempDir.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(TessikProgram, ShowsTheDefaultWordListAndItsWordDialog) {
    XvfbServer display;
    if (!display.Running()) {
        GTEST_SKIP() << "no X display: " << display.Failure();
    }
    Xdotool xdotool(display);
    ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();
    TempDir dir;
    std::filesystem::copy_file(QUELLAN_SOURCE_DIR "/assets/word/word.txt", dir.Path() / "word.txt");
    const std::string log = dir / "tessik.log";
    const auto tessik = display.Start({TESSIK_PROGRAM, "word.txt"}, dir.Path().string(), log);
    ASSERT_TRUE(tessik->Started()) << tessik->Failure();

    const std::string window = xdotool.WaitForWindow("^word\\.txt - Tessik$");
    ASSERT_FALSE(window.empty()) << TempDir::ReadFile(log);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/tessik.png", window));

    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "ctrl+w"}).exitCode, 0);
    const std::string dialog = xdotool.WaitForWindow("^編集$");
    ASSERT_FALSE(dialog.empty()) << TempDir::ReadFile(log);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/tessik-edit.png", dialog));
    ASSERT_EQ(xdotool.Run({"key", "Escape"}).exitCode, 0);
    // The program is still running and has written nothing over the list.
    EXPECT_EQ(TempDir::ReadFile(dir / "word.txt"),
              TempDir::ReadFile(QUELLAN_SOURCE_DIR "/assets/word/word.txt"));
}

} // namespace
