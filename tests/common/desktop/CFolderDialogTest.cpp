// The folder picker offscreen: it opens at the current directory, a choice becomes the current
// directory and the path (with a closing "/"), a cancel changes nothing.
#include "common/desktop/CFolderDialog.h"

#include "platform/Utf8.h"
#include "tests/support/ChooseFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/WhenShown.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

// Each fixture test runs inside its own temporary directory with a "replay" subfolder, because the
// picker reads and changes the current directory of the whole process. A handler given to
// WhenShown answers the dialog while DoModal runs, and the results are checked after it returns.
// The path rule is also tested without a dialog, and the last test drives a separate program
// through a real X display.
class FolderDialog : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir_.Path() / "replay");
        std::filesystem::current_path(dir_.Path());
    }
    // The old directory is restored before the members are destroyed, so the process has left the
    // temporary directory when dir_ goes.
    void TearDown() override { std::filesystem::current_path(old_); }

    // Initialised before SetUp changes the directory, so it holds the one the test program came
    // from.
    std::filesystem::path old_ = std::filesystem::current_path();
    TempDir dir_;
};

TEST_F(FolderDialog, OpensAtTheCurrentDirectoryAndAChoiceBecomesTheCurrentDirectory) {
    QString title;
    QString openedAt;
    bool foldersOnly = false;
    // The handler must be in place before DoModal, which does not return until the dialog is
    // answered. It only records what it sees in locals captured by reference.
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        openedAt = dialog.directory().absolutePath();
        foldersOnly = dialog.fileMode() == QFileDialog::Directory;
        ChooseFile(dialog, QString::fromStdString(dir_ / "replay"));
        // QFileDialog declares accept() protected while QDialog has it public. The call is
        // virtual, so the file dialog's own version still runs through the cast.
        static_cast<QDialog&>(dialog).accept(); // as the Choose button does
    });
    CFolderDialog picker(u"フォルダの選択");
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_EQ(title.toStdU16String(), u"フォルダの選択");
    EXPECT_EQ(openedAt.toStdString(), dir_.Path().string());
    EXPECT_TRUE(foldersOnly);
    // The slash operator binds tighter than +, so the closing "/" is appended to the finished path
    // of the folder.
    EXPECT_EQ(ToUtf8(picker.GetPath()), dir_ / "replay" + "/");
    EXPECT_EQ(std::filesystem::current_path(), dir_.Path() / "replay");
}

TEST_F(FolderDialog, CancelLeavesTheDirectoryAndGivesAnEmptyPath) {
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    CFolderDialog picker(u"Choose Folder");
    // A path set beforehand shows that cancelling empties it and does not just leave it unset.
    picker.SetPath(u"/var/log");
    EXPECT_EQ(picker.DoModal(), 2);
    EXPECT_EQ(picker.GetPath(), u"");
    EXPECT_EQ(std::filesystem::current_path(), dir_.Path());
}

TEST_F(FolderDialog, TheRootFolderKeepsItsOwnSeparator) {
    WhenShown<QFileDialog>([](QFileDialog& dialog) {
        // The dialog opens in the temporary directory, so it is moved to the root before the root
        // is chosen.
        dialog.setDirectory(QStringLiteral("/"));
        ChooseFile(dialog, QStringLiteral("/"));
        static_cast<QDialog&>(dialog).accept();
    });
    CFolderDialog picker(u"フォルダの選択");
    EXPECT_EQ(picker.DoModal(), 1);
    EXPECT_EQ(picker.GetPath(), u"/");
    EXPECT_EQ(std::filesystem::current_path(), "/");
}

TEST(FolderDialogPath, GetsOneClosingSeparator) {
    // An empty path stays empty, since a separator added to it would turn it into the root. A
    // closing backslash counts as a separator too and gets no slash after it.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"", u""},
        {u"/", u"/"},
        {u"/home/player/log", u"/home/player/log/"},
        {u"/home/player/log/", u"/home/player/log/"},
        {u"log\\", u"log\\"},
    };
    for (const auto& [path, expected] : cases) {
        CFolderDialog picker(u"");
        picker.SetPath(path);
        EXPECT_EQ(picker.GetPath(), expected) << ToUtf8(path);
    }
}

// The picker of a real program on a real display, driven with synthetic keys as a user would.
TEST(FolderDialogOnX, AFolderNameTypedIntoThePickerIsChosen) {
    XvfbServer display;
    if (!display.Running()) {
        GTEST_SKIP() << "no X display: " << display.Failure();
    }
    Xdotool xdotool(display);
    ASSERT_TRUE(xdotool.Available()) << xdotool.Failure();
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "replay");
    const std::string log = dir / "picker.log";
    const auto picker = display.Start({FOLDER_PICKER_PROBE}, dir.Path().string(), log);
    ASSERT_TRUE(picker->Started()) << picker->Failure();

    const std::string window = xdotool.WaitForWindow("フォルダの選択");
    ASSERT_FALSE(window.empty()) << TempDir::ReadFile(log);
    EXPECT_TRUE(display.Screenshot(QUELLAN_BINARY_DIR "/screenshots/folder-picker.png", window));
    // Synthetic typing goes to the window that has the focus, so the focus must have arrived
    // before the first key.
    ASSERT_EQ(xdotool.Run({"windowfocus", "--sync", window}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"type", "--delay", "20", "replay"}).exitCode, 0);
    ASSERT_EQ(xdotool.Run({"key", "Return"}).exitCode, 0);

    // The log is read only after the program has ended, because its buffered output may not reach
    // the file before exit.
    EXPECT_EQ(picker->WaitForExit(std::chrono::seconds(20)), 0);
    const std::string said = TempDir::ReadFile(log);
    const std::string replay = (dir.Path() / "replay").string();
    // The first bracket is the picker's path with its closing slash, the second the program's
    // current directory without one.
    EXPECT_NE(said.find("chosen: 1 [" + replay + "/] [" + replay + "]"), std::string::npos) << said;
}

} // namespace
