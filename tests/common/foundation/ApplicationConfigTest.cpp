// Choosing the settings store, and the older profile store on its Shift-JIS (or UTF-16 or UTF-8) file.
#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/ApplicationConfigMFC.h"
#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/CommonMessage.h"
#include "common/foundation/exec_error.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace {

// Shift-JIS bytes of the Japanese texts used below.
const std::string kSettei = "\x90\xdd\x92\xe8";         // 設定
const std::string kParumu = "\x82\xcf\x82\xe9\x82\xde"; // ぱるむ
const std::string kHyou = "\x95\x5c";                   // 表, whose second byte is "\"

// Each test runs in its own folder with the profile pointing into it; both are given back after.
class SettingsStores : public ::testing::Test {
protected:
    // Both old values are taken before anything changes. The profile is one object for the whole
    // process, so a path left in it would reach later tests.
    void SetUp() override {
        oldDirectory_ = fs::current_path();
        oldProfile_ = ApplicationProfile::GetInstance().GetPath();
        // The stores are opened by bare names such as "Quellan", so their files end up in the
        // current folder.
        fs::current_path(dir_.Path());
    }
    void TearDown() override {
        // Leaves the test folder before dir_ is destroyed, which happens after TearDown.
        fs::current_path(oldDirectory_);
        ApplicationProfile::GetInstance().SetPath(oldProfile_);
    }
    // Points the profile at a file of the test folder and returns its path.
    std::string UseProfile(const std::string& name) {
        const std::string path = dir_ / name;
        ApplicationProfile::GetInstance().SetPath(FromUtf8(path));
        return path;
    }

    TempDir dir_;

private:
    fs::path oldDirectory_;
    std::u16string oldProfile_;
};

// Counts the entries directly in the folder, so a leftover lock or temporary file is noticed as
// well.
size_t FileCount(const TempDir& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));
}

} // namespace

TEST_F(SettingsStores, WithNoFileTheIniStoreGivesDefaultsAndWritesNothing) {
    {
        // The name gets "_u" for the new store, as the lock checked below shows.
        std::unique_ptr<ApplicationConfig> config = OpenApplicationConfig(u"Quellan");
        EXPECT_EQ(config->GetType(), u"ini");
        config->SetSection(u"Settings");
        EXPECT_EQ(config->GetInt(u"Speed", 60), 60);
        EXPECT_EQ(config->GetString(u"PlayerName", u"名無し"), u"名無し");
        EXPECT_TRUE(config->GetBool(u"Sound", true));
        // Accepted without an error but never saved, because this opening is for reading.
        config->SetInt(u"Speed", 1);
        EXPECT_TRUE(fs::exists("Quellan_u.lock"));
    }
    // The lock went with the store, and no settings file was made to hold the defaults.
    EXPECT_EQ(FileCount(dir_), 0u);
}

TEST_F(SettingsStores, TheOlderFileIsReadUntilTheFirstSave) {
    // For reading, the new file is taken if it exists, else the older profile, and with neither
    // the new kind of store. The three tests from the previous one on cover these cases.
    const std::string profile = UseProfile("Quellan.ini");
    TempDir::WriteFile(profile, "[Settings]\r\nPlayerName=" + kParumu + "\r\nSpeed=45\r\n");
    {
        std::unique_ptr<ApplicationConfig> config = OpenApplicationConfig(u"Quellan");
        EXPECT_EQ(config->GetType(), u"mfc");
        config->SetSection(u"Settings");
        EXPECT_EQ(config->GetString(u"PlayerName", u""), u"ぱるむ");
        EXPECT_EQ(config->GetInt(u"Speed", 0), 45);
    }
    {
        // Opening for writing picks the new store even though only the older file exists.
        std::unique_ptr<ApplicationConfig> config = OpenApplicationConfigWritable(u"Quellan");
        EXPECT_EQ(config->GetType(), u"ini");
        config->SetSection(u"Settings");
        config->SetString(u"PlayerName", u"ぱるむ");
        config->SetInt(u"Speed", 50);
    }
    EXPECT_EQ(TempDir::ReadFile("Quellan_u.ini"),
              Utf16Le(u"[Settings]\r\nPlayerName=ぱるむ\r\nSpeed=50\r\n"));
    std::unique_ptr<ApplicationConfig> config = OpenApplicationConfig(u"Quellan");
    EXPECT_EQ(config->GetType(), u"ini");
    config->SetSection(u"Settings");
    // 50 comes from the new file; 45 would mean that the older one was still being read.
    EXPECT_EQ(config->GetInt(u"Speed", 0), 50);
}

TEST_F(SettingsStores, WithBothFilesTheNewOneIsRead) {
    UseProfile("Quellan.ini");
    // The two files differ in Speed, so the value read tells which one was used.
    TempDir::WriteFile("Quellan.ini", "[Settings]\r\nSpeed=45\r\n");
    TempDir::WriteFile("Quellan_u.ini", Utf16Le(u"[Settings]\r\nSpeed=70\r\n"));
    std::unique_ptr<ApplicationConfig> config = OpenApplicationConfig(u"Quellan");
    EXPECT_EQ(config->GetType(), u"ini");
    config->SetSection(u"Settings");
    EXPECT_EQ(config->GetInt(u"Speed", 0), 70);
}

TEST_F(SettingsStores, TheProfileReadsLikeTheOlderPrograms) {
    const std::string path = UseProfile("old.ini");
    // The text mixes CRLF, LF and a lone CR as line ends, and blanks around the header, keys and
    // values. Quotes of either kind are taken off and keep the blanks inside them. The second byte
    // of the character in Path is a backslash, so the bytes must be decoded as Shift-JIS before
    // any of them is taken for a character of its own.
    TempDir::WriteFile(path, "; comment\r\n"
                             "Top=before any section\r\n"
                             "  [ Settings ]  \r\n"
                             "  Name  =  " +
                                 kSettei +
                                 "  \r\n"
                                 "Quoted=\" spaced \"\r\n"
                                 "Single='x'\r\n"
                                 "Negative=-5\r\n"
                                 "Digits=12abc\r\n"
                                 "Empty=\r\n"
                                 "On=1\r\n"
                                 "Five=5\n"
                                 "Off=0\r"
                                 "Path=" +
                                 kHyou +
                                 "\\x\r\n"
                                 "[Other]\r\n"
                                 "Name=other\r\n");
    ApplicationConfigMFC config;
    // Sections and keys are matched here without regard to case, while the .ini store tells "S"
    // from "s".
    config.SetSection(u"settings");
    // Any number but 0 is true here, so -5 and 12abc are true, where the .ini store refuses 12abc.
    // An empty value also differs: its text is "", but as a number or boolean it gives the
    // default, 7 and true. Top stands before the first header and cannot be reached from any named
    // section.
    struct {
        const char16_t* key;
        const char16_t* text;
        int number;
        bool flag;
    } const cases[] = {
        {u"NAME", u"設定", 0, false},   {u"Quoted", u" spaced ", 0, false}, {u"Single", u"x", 0, false},
        {u"Negative", u"-5", -5, true}, {u"Digits", u"12abc", 12, true},    {u"Empty", u"", 7, true},
        {u"On", u"1", 1, true},         {u"Five", u"5", 5, true},           {u"Off", u"0", 0, false},
        {u"Path", u"表\\x", 0, false},  {u"Missing", u"-", 7, true},        {u"Top", u"-", 7, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config.GetString(c.key, u"-"), c.text) << ToUtf8(c.key);
        EXPECT_EQ(config.GetInt(c.key, 7), c.number) << ToUtf8(c.key);
        EXPECT_EQ(config.GetBool(c.key, true), c.flag) << ToUtf8(c.key);
    }
    EXPECT_FALSE(config.GetBool(u"Missing", false));
    config.SetSection(u"Other");
    // Name is in both sections, so this shows that the search stops at the section's end.
    EXPECT_EQ(config.GetString(u"Name", u""), u"other");
}

TEST_F(SettingsStores, TheProfileChangesOneLineAndKeepsTheRest) {
    const std::string path = UseProfile("old.ini");
    const std::string broken = "Bad=\x81\x20"; // not Shift-JIS: kept byte for byte
    TempDir::WriteFile(path, "; keep me\r\n[Settings]\r\nspeed = 1 ; note\r\n" + broken +
                                 "\r\nLast=x\r\n\r\n[Other]\n"
                                 "k=v");
    ApplicationConfigMFC config;
    config.SetSection(u"Settings");
    // The whole line is replaced, so the caller's spelling "Speed" takes over and the note after
    // the value is lost.
    config.SetInt(u"Speed", 99);
    // A new key goes after the last filled line of its section, before the blank line that parts
    // it from the next.
    config.SetString(u"Name", u"設定");
    config.SetBool(u"Sound", true);
    // No such section yet, so it is added at the end of the file.
    config.SetSection(u"DirectPlay");
    config.SetString(u"GameName", u"表");
    config.SetSection(u"other");
    config.SetBool(u"k", false);
    // The store is still open: each Set call writes the file at once, unlike the .ini store, which
    // saves when it is deleted. The lines that ended in LF, or had no end at all, now have CRLF.
    EXPECT_EQ(TempDir::ReadFile(path),
              "; keep me\r\n[Settings]\r\nSpeed=99\r\n" + broken + "\r\nLast=x\r\nName=" + kSettei +
                  "\r\nSound=1\r\n\r\n[Other]\r\nk=0\r\n[DirectPlay]\r\nGameName=" + kHyou + "\r\n");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    config.SetSection(u"DirectPlay");
    EXPECT_EQ(config.GetString(u"GameName", u""), u"表");

    // A missing profile is created; one in UTF-16 stays UTF-16.
    const std::string fresh = UseProfile("fresh.ini");
    // The same store follows the profile to its new path, so the path is looked up at the time of
    // each call and not kept from the constructor.
    config.SetSection(u"S");
    config.SetInt(u"k", -3);
    EXPECT_EQ(TempDir::ReadFile(fresh), "[S]\r\nk=-3\r\n");
    const std::string wide = UseProfile("wide.ini");
    TempDir::WriteFile(wide, Utf16Le(u"[S]\r\nk=1\r\n"));
    // The emoji has no Shift-JIS form, so this works only because the file's own encoding is kept
    // for the write.
    config.SetString(u"k", u"ぱるむ😀");
    EXPECT_EQ(TempDir::ReadFile(wide), Utf16Le(u"[S]\r\nk=ぱるむ😀\r\n"));
    EXPECT_EQ(config.GetString(u"k", u""), u"ぱるむ😀");
}

// A profile written by hand in UTF-8 (the word list tools keep their recent files in a "_u.ini"
// file that a person may edit) reads as UTF-8, and a write keeps it UTF-8, with its mark if it had
// one.
TEST_F(SettingsStores, AUtf8ProfileReadsAsUtf8AndStaysUtf8) {
    // Runs once without a byte order mark and once with its three bytes; mark.size(), 0 or 3,
    // names the failing round.
    for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
        const std::string path = UseProfile("Mirrin_u.ini");
        TempDir::WriteFile(path, mark + ToUtf8(u"[Recent File List]\nFile1=/home/u/単語.txt\n"));
        ApplicationConfigMFC config;
        config.SetSection(u"recent file list");
        EXPECT_EQ(config.GetString(u"File1", u""), u"/home/u/単語.txt") << mark.size();
        config.SetString(u"File2", u"/home/u/表😀.txt");
        // The encoding stays, but the LF line ends become CRLF on the first write.
        EXPECT_EQ(TempDir::ReadFile(path),
                  mark + ToUtf8(u"[Recent File List]\r\nFile1=/home/u/単語.txt\r\nFile2=/home/u/表😀.txt\r\n"))
            << mark.size();
    }
}

TEST_F(SettingsStores, AProfileThatCannotBeWrittenThrowsAndKeepsTheFile) {
    const std::string path = UseProfile("old.ini");
    TempDir::WriteFile(path, "[S]\r\nk=1\r\n");
    ApplicationConfigMFC config;
    config.SetSection(u"S");
    struct {
        const char* what;
        // The actions run in table order and share the store. The second and third point the
        // profile elsewhere, which is why path keeps the first file's name for the check at the
        // end.
        std::function<void()> act;
        std::u16string text;
    } const cases[] = {
        {"a character Shift-JIS cannot hold", [&] { config.SetString(u"k", u"😀"); },
         u"[WriteProfileString(" + FromUtf8(std::to_string(EILSEQ)) + u")]"},
        {"a folder that is missing",
         [&] {
             ApplicationProfile::GetInstance().SetPath(FromUtf8(dir_ / "missing/old.ini"));
             config.SetInt(u"k", 2);
         },
         u"[WriteProfileInt(" + FromUtf8(std::to_string(ENOENT)) + u")]"},
        {"a profile that cannot be read",
         [&] {
             // The path is the test folder itself, so reading it as a file fails with EISDIR. The
             // error names WriteProfileInt because a boolean is written as an integer.
             ApplicationProfile::GetInstance().SetPath(FromUtf8(dir_.Path().string()));
             config.SetBool(u"k", true);
         },
         u"[WriteProfileInt(" + FromUtf8(std::to_string(EISDIR)) + u")]"},
    };
    for (const auto& c : cases) {
        try {
            c.act();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const exec_error& e) {
            // The text names the failed call and its error number, and the expected number comes
            // from the errno constants, so it holds where their values differ.
            EXPECT_EQ(std::u16string(e.what()), GetCommonMessage(101) + c.text) << c.what;
        }
    }
    EXPECT_EQ(TempDir::ReadFile(path), "[S]\r\nk=1\r\n");
    // No temporary file is left, and the missing folder was not created.
    EXPECT_EQ(FileCount(dir_), 1u);
}

TEST_F(SettingsStores, TheProfileIsInTheProgramsOwnFolderUntilSet) {
    ApplicationProfile::GetInstance().SetPath(u"");
    // The fixture gives back the path the process started with.
    TearDown();
    // On Linux this link leads to the running program, so the default profile is the program's
    // full path with ".ini" added.
    EXPECT_EQ(ToUtf8(ApplicationProfile::GetInstance().GetPath()),
              fs::read_symlink("/proc/self/exe").string() + ".ini");
    // Goes back into the test folder, so that the TearDown run by the framework follows a SetUp as
    // in the other tests.
    SetUp();
}
