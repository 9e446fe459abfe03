// The daily chat logs: names, the byte-order mark, appending, and setting aside a day's file that is
// not ours without ever replacing a file.
#include "lobby/ChatLog.h"

#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

// Both times lie on the same day, so lines logged with either go to 20240307.log. The one-digit
// hour, minute and second of the morning show the padding to 09:05:01.
const DateTime kMorning(2024, 3, 7, 9, 5, 1);
const DateTime kEvening(2024, 3, 7, 21, 30, 59);

// The slash at the end is needed because ChatLog puts the date straight after the folder text.
// Without it the file would be named chat20240307.log and lie beside the folder. Copying byte by
// byte to UTF-16 is right for ASCII paths.
std::u16string Folder(const TempDir& dir, const std::string& sub = "chat") {
    const std::string path = (dir.Path() / sub).string() + "/";
    return std::u16string(path.begin(), path.end());
}

// No separator is added or converted: "logs" gives "logs20241231.log", and backslashes stay as
// they are. Month and day are padded to two digits, so 2 January 2009 becomes 20090102.
TEST(ChatLog, NamesAreTheFolderTextAndTheDate) {
    EXPECT_EQ(ChatLog::FileName(u".\\chat\\", DateTime(2009, 1, 2)), u".\\chat\\20090102.log");
    EXPECT_EQ(ChatLog::OldFileName(u".\\chat\\", DateTime(2009, 1, 2)), u".\\chat\\20090102_old.log");
    EXPECT_EQ(ChatLog::FileName(u"logs", DateTime(2024, 12, 31)), u"logs20241231.log");
}

TEST(ChatLog, NewFileStartsWithTheMarkAndLinesFollowInOrder) {
    TempDir dir;
    const std::u16string folder = Folder(dir); // missing: made by the first line
    ASSERT_TRUE(ChatLog::Append(folder, kMorning, u"[あき] おはよう"));
    ASSERT_TRUE(ChatLog::Append(folder, kEvening, u"[system] 終了"));
    // Both lines are compared as one UTF-16 text, so the second Append may not put another mark
    // between them.
    EXPECT_EQ(TempDir::ReadFile(dir / "chat/20240307.log"),
              Utf16Le(u"09:05:01 [あき] おはよう\r\n21:30:59 [system] 終了\r\n"));
}

TEST(ChatLog, LineOfAnyLengthIsWrittenWhole) {
    TempDir dir;
    // Each of these characters is one UTF-16 unit, so the line alone takes 10000 bytes. A fixed
    // buffer on the way to the file would show up as a cut line.
    const std::u16string line(5000, u'長');
    ASSERT_TRUE(ChatLog::Append(Folder(dir), kMorning, line));
    EXPECT_EQ(TempDir::ReadFile(dir / "chat/20240307.log"), Utf16Le(u"09:05:01 " + line + u"\r\n"));
}

// A plain file holds the folder's name, so the folder cannot be made. Append must return false and
// leave that file's content alone.
TEST(ChatLog, UnwritableFolderLogsNothingAndReportsNothing) {
    TempDir dir;
    TempDir::WriteFile(dir / "chat", "a file where the folder should be");
    EXPECT_FALSE(ChatLog::Append(Folder(dir), kMorning, u"lost"));
    EXPECT_EQ(TempDir::ReadFile(dir / "chat"), "a file where the folder should be");
}

// "-" stands for a missing file, which keeps it apart from "", a file that exists but is empty and
// so gets moved. The single byte FF is just the first half of the UTF-16 little-endian mark FF FE,
// and half a mark does not make the file ours.
TEST(ChatLog, DaysFileIsSetAsideOnlyWhenItIsNotOurs) {
    const struct {
        const char* name;
        std::string today; // the day's file before the start; "-" for none
        std::string old;   // the old name's file before the start; "-" for none
        bool moved;
        std::string todayAfter, oldAfter; // "-" for none
    } cases[] = {
        {"ours, kept and appended to", Utf16Le(u"08:00:00 a\r\n"), "-", false, Utf16Le(u"08:00:00 a\r\n"),
         "-"},
        {"foreign, moved", "shift-jis text\r\n", "-", true, "-", "shift-jis text\r\n"},
        {"one byte, moved", "\xFF", "-", true, "-", "\xFF"},
        {"empty, moved", "", "-", true, "-", ""},
        {"old name taken, stays", "foreign", "earlier", false, "foreign", "earlier"},
        {"no file, nothing", "-", "-", false, "-", "-"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The folder is made by hand because no Append runs in this test to create it.
        std::filesystem::create_directory(dir.Path() / "chat");
        const std::string today = dir / "chat/20240307.log";
        const std::string old = dir / "chat/20240307_old.log";
        if (c.today != "-") {
            TempDir::WriteFile(today, c.today);
        }
        if (c.old != "-") {
            TempDir::WriteFile(old, c.old);
        }
        // The result is true when the file was moved. Both names are then read back, so a refused
        // move must also leave both files as they were.
        EXPECT_EQ(ChatLog::SetAsideForeignLog(Folder(dir), kMorning), c.moved) << c.name;
        EXPECT_EQ(std::filesystem::exists(today) ? TempDir::ReadFile(today) : "-", c.todayAfter) << c.name;
        EXPECT_EQ(std::filesystem::exists(old) ? TempDir::ReadFile(old) : "-", c.oldAfter) << c.name;
    }
}

// The order matters: the foreign file has to leave the day's name first, so that Append finds none
// and starts a new one with the mark. The foreign text survives unchanged under the old name.
TEST(ChatLog, AfterSettingAsideTheDaysLinesGoToANewMarkedFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "chat");
    TempDir::WriteFile(dir / "chat/20240307.log", "older program's log");
    ASSERT_TRUE(ChatLog::SetAsideForeignLog(Folder(dir), kMorning));
    ASSERT_TRUE(ChatLog::Append(Folder(dir), kEvening, u"new"));
    EXPECT_EQ(TempDir::ReadFile(dir / "chat/20240307.log"), Utf16Le(u"21:30:59 new\r\n"));
    EXPECT_EQ(TempDir::ReadFile(dir / "chat/20240307_old.log"), "older program's log");
}

} // namespace
