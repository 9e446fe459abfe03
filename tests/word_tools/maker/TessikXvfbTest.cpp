// The word list maker as a program on a real X display: it opens the default word list given on
// its command line, shows it, and opens the word dialog on Ctrl+W; a save over a read-only list
// fails with its message. Screenshots go to the build folder.
#include "tests/support/TempDir.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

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

// A read-only list in a folder the user may write: Ctrl+S after an added word shows the
// save-failure message, and the file stays as it was.
TEST(TessikProgram, ASaveOverAReadOnlyListFailsWithItsMessage) {
    XvfbServer display;
    if (!display.Running()) {
        GTEST_SKIP() << "no X display: " << display.Failure();
    }
    Xdotool xdotool(display);
    ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();
    // Root writes any file: the program then runs without the capability that lets it.
    std::vector<std::string> argv = {TESSIK_PROGRAM, "list.txt"};
    if (::geteuid() == 0) {
        if (!std::filesystem::exists("/usr/bin/setpriv")) {
            GTEST_SKIP() << "running as root, and no setpriv to run the program without CAP_DAC_OVERRIDE";
        }
        argv.insert(argv.begin(),
                    {"/usr/bin/setpriv", "--bounding-set=-dac_override", "--inh-caps=-dac_override"});
    }
    TempDir dir;
    const std::string list = "\x8C\xA2\r\n\x82\xA2\x82\xCA\r\n"; // 犬, いぬ
    TempDir::WriteFile(dir / "list.txt", list);
    ASSERT_EQ(::chmod((dir / "list.txt").c_str(), 0444), 0);
    const std::string log = dir / "tessik.log";
    const auto tessik = display.Start(argv, dir.Path().string(), log);
    ASSERT_TRUE(tessik->Started()) << tessik->Failure();

    const std::string window = xdotool.WaitForWindow("^list\\.txt - Tessik$");
    ASSERT_FALSE(window.empty()) << TempDir::ReadFile(log);
    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "ctrl+w"}).exitCode, 0);
    const std::string dialog = xdotool.WaitForWindow("^編集$");
    ASSERT_FALSE(dialog.empty()) << TempDir::ReadFile(log);
    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", dialog}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"type", "--delay", "20", "neko"}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "Tab"}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"type", "--delay", "20", "neko"}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "Return"}).exitCode, 0);
    ASSERT_TRUE(xdotool.WaitForWindowGone("^編集$")) << TempDir::ReadFile(log);

    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "ctrl+s"}).exitCode, 0);
    const std::string message = xdotool.WaitForWindow("^Tessik$");
    ASSERT_FALSE(message.empty()) << TempDir::ReadFile(log);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/tessik-read-only.png", message));
    EXPECT_EQ(TempDir::ReadFile(dir / "list.txt"), list);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "list.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

} // namespace
