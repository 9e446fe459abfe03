// The lobby's settings: defaults, the keys written, the password's stored form in both stores,
// the file kept private, the profile's section, and store failures.
#include "lobby/LobbyConfig.h"
#include "common/foundation/ApplicationProfile.h"
#include "common/foundation/Crypt.h"
#include "common/foundation/IniFile.h"
#include "common/foundation/StringHelper.h"
#include "common/version/GameFixedValues.h"
#include "lobby/GameProfileManager.h"
#include "lobby/GameProfileQuellan.h"
#include "tests/lobby/LobbyTestSupport.h"
#include "tests/support/Utf16Le.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Each test works in its own folder with a fresh settings object and the older profile pointing
// into the folder; all three are given back after.
class LobbySettings : public ::testing::Test {
protected:
    // The old path is kept before it is replaced. The settings object is deleted after the profile
    // points into the folder, so the one a test creates next finds only the files of this folder.
    void SetUp() override {
        oldProfile_ = ApplicationProfile::GetInstance().GetPath();
        ApplicationProfile::GetInstance().SetPath(FromUtf8(folder_.Dir() / "Lobby.ini"));
        LobbyConfig::DeleteInstance();
    }
    // The settings object goes first, while the older profile still points into the folder, and
    // the old path comes back last. The folder itself is a member and outlives this method.
    void TearDown() override {
        LobbyConfig::DeleteInstance();
        ApplicationProfile::GetInstance().SetPath(oldProfile_);
    }

    // The "Lobby_u.ini" the settings wrote, read back.
    IniFile Saved() const {
        // The file is UTF-16, so it is read in binary and the parser gets its bytes unchanged.
        std::ifstream in(folder_.Dir() / "Lobby_u.ini", std::ios::binary);
        IniFile file;
        file.Read(in);
        return file;
    }
    std::u16string SavedValue(const std::u16string& key) const {
        // The default text tells a key that is absent from one that is stored with an empty value.
        return Saved().GetValue(u"Settings", key, u"<missing>");
    }
    // A settings object loaded afresh from the folder's files.
    LobbyConfig& Reloaded() {
        // Deleting the object drops its values in memory, so what the new one holds was read by
        // Load. The reference returned is good until the next deletion, which includes the next
        // call of this method. The game's profile goes with the object, so pointers to it must be
        // fetched again.
        LobbyConfig::DeleteInstance();
        LobbyConfig& config = LobbyConfig::GetInstance();
        config.Load();
        return config;
    }

    UserLanguage english_{"en"};
    WorkingFolder folder_;

private:
    std::u16string oldProfile_;
};

// The password bytes as the settings file stores them: scrambled, in lower-case hexadecimal.
std::u16string Stored(const std::string& bytes) {
    // The expected value is built here with the same seed that the settings use. The caller
    // chooses the encoding of the bytes, so one helper serves both the UTF-16 form and the older
    // Shift-JIS form.
    std::istringstream input(bytes);
    std::ostringstream output;
    Crypt(LobbyConfig::kPasswordSeed).Encode(input, output);
    const std::string scrambled = output.str();
    return BytesToHex(static_cast<int>(scrambled.size()),
                      reinterpret_cast<const unsigned char*>(scrambled.data()));
}

TEST_F(LobbySettings, WithoutAFileEverySettingHasItsDefault) {
    LobbyConfig& config = LobbyConfig::GetInstance();
    // The defaults arrive with Load and not with the object: when a load breaks off before the
    // window settings, the width is 0 and not the 750 expected here.
    config.Load();
    EXPECT_EQ(config.GetServerName(), u"");
    EXPECT_EQ(config.playerName, u"");
    EXPECT_FALSE(config.sound);
    EXPECT_EQ(config.GetSoundName(), u"");
    EXPECT_TRUE(config.flashWindow);
    EXPECT_EQ(config.color, 0);
    EXPECT_EQ(config.splitterWidth, 300);
    EXPECT_EQ(config.splitterHeight, 200);
    EXPECT_TRUE(config.saveLog);
    EXPECT_TRUE(config.systemMessage);
    EXPECT_FALSE(config.keyword);
    EXPECT_EQ(config.GetKeywords(), u"");
    EXPECT_FALSE(config.usePassword);
    EXPECT_FALSE(config.ignore);
    EXPECT_EQ(config.GetIgnores(), u"");
    EXPECT_EQ(config.GetPassword(), u"");
    EXPECT_EQ(config.GetFontName(), u"MS Sans Serif");
    EXPECT_EQ(config.fontSize, 9);
    EXPECT_FALSE(config.fontBold);
    EXPECT_FALSE(config.fontItalic);
    EXPECT_EQ(config.GetLogName(), u".\\chat\\");
    EXPECT_TRUE(config.idle);
    EXPECT_EQ(config.idleTime, 5);
    EXPECT_FALSE(config.useBossKey);
    EXPECT_EQ(config.bossKey, 66);
    EXPECT_EQ(config.bossModifier, 3);
    EXPECT_EQ(config.windowX, 200);
    EXPECT_EQ(config.windowY, 200);
    EXPECT_EQ(config.windowWidth, 750);
    EXPECT_EQ(config.windowHeight, 500);
    // The columns are plain arrays. Copying them into vectors compares length and values in one
    // step, so an added or lost column fails as well.
    EXPECT_EQ(std::vector<int>(std::begin(config.memberColumn), std::end(config.memberColumn)),
              (std::vector<int>{100, 130, 180, 100}));
    EXPECT_EQ(std::vector<int>(std::begin(config.roomColumn), std::end(config.roomColumn)),
              (std::vector<int>{200, 70}));
    EXPECT_EQ(config.lobbyLocationUrl, GameFixedValues::kLobbyLocationUrl);
}

TEST_F(LobbySettings, TheDefaultFontIsTheUsersLanguages) {
    // This setting is made after the fixture's English one and so decides the language while the
    // test runs.
    UserLanguage japanese("ja");
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.Load();
    EXPECT_EQ(ToUtf8(config.GetFontName()), "ＭＳ ゴシック");
}

TEST_F(LobbySettings, ARunThatChangesNothingWritesEveryKeyButTheServerName) {
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.Load();
    // The server name is set so that there is something Save could write; the exact comparison of
    // keys below shows that it does not.
    config.SetServerName(u"Quellan[lobby.example:5000]");
    config.Save();
    const IniFile file = Saved();
    std::set<std::u16string> keys;
    // The map's at() throws when the section is absent, so a file without settings cannot pass as
    // an empty one.
    for (const auto& [key, value] : file.GetSections().at(u"Settings")) {
        keys.insert(key);
    }
    const std::set<std::u16string> expected{
        u"PlayerName",    u"Sound",          u"SoundName",     u"FlashWindow",   u"Color",
        u"SplitterWidth", u"SplitterHeight", u"SaveLog",       u"SystemMessage", u"Keyword",
        u"Ignore",        u"UsePassword",    u"Keywords",      u"Ignores",       u"WindowX",
        u"WindowY",       u"WindowWidth",    u"WindowHeight",  u"Password",      u"FontName",
        u"FontSize",      u"FontBold",       u"FontItalic",    u"LogName",       u"Rozi",
        u"IdleTime",      u"UseBossKey",     u"BossKey",       u"BossModifier",  u"MemberColumn0",
        u"MemberColumn1", u"MemberColumn2",  u"MemberColumn3", u"RoomColumn0",   u"RoomColumn1"};
    // Comparing the whole set catches both a key that is no longer written and a new one. The 35
    // keys expected here have to be extended together with Save.
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(SavedValue(u"FlashWindow"), u"1");
    EXPECT_EQ(SavedValue(u"WindowWidth"), u"750");
    EXPECT_EQ(SavedValue(u"Password"), u"");
    // The profile's own section in the same file.
    EXPECT_EQ(file.GetValue(u"Quellan", u"LevelType", u"<missing>"), u"0");
    EXPECT_EQ(file.GetValue(u"Quellan", u"LevelInputMethod", u"<missing>"), u"0");
}

TEST_F(LobbySettings, ValuesComeBackFromTheFileAndTheLookupAddressIsReadOnly) {
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.Load();
    config.playerName = u"たろう";
    config.color = 0x00FF8000;
    // The keywords are stored in their joined form, where a backslash and an "n" separate two
    // words; both characters must come back as they were.
    config.SetKeywords(u"a\\nb");
    config.idle = false;
    config.memberColumn[3] = 42;
    // The address is changed only in memory. Save writes no key for it, so the reload below
    // returns to the built-in address.
    config.lobbyLocationUrl = u"http://elsewhere.example/lobby_location.pl";
    // The cast relies on this factory creating a GameProfileQuellan. The profile belongs to the
    // factory, so the pointer is not deleted here.
    auto* profile = static_cast<GameProfileQuellan*>(
        GameProfileManager::GetInstance().FindFactory(GameProfileQuellan::kKeyName)->Create());
    profile->SetLevelType(true);
    profile->SetLevelInputMethod(4);
    config.Save();
    EXPECT_EQ(SavedValue(u"LobbyLocationURL"), u"<missing>");

    LobbyConfig& again = Reloaded();
    EXPECT_EQ(again.playerName, u"たろう");
    EXPECT_EQ(again.color, 0x00FF8000);
    EXPECT_EQ(again.GetKeywords(), u"a\\nb");
    EXPECT_FALSE(again.idle);
    EXPECT_EQ(again.memberColumn[3], 42);
    EXPECT_EQ(again.lobbyLocationUrl, GameFixedValues::kLobbyLocationUrl);
    // Reloading replaced the factory and its profile, so the old pointer is dead and the profile
    // is looked up again before its loaded values are read.
    profile = static_cast<GameProfileQuellan*>(
        GameProfileManager::GetInstance().FindFactory(GameProfileQuellan::kKeyName)->Create());
    EXPECT_TRUE(profile->GetLevelType());
    EXPECT_EQ(profile->GetLevelInputMethod(), 4);

    // A lookup address the user wrote into the file is used.
    {
        std::ofstream out(folder_.Dir() / "Lobby_u.ini", std::ios::binary | std::ios::app);
        // A second [Settings] section is appended to the saved file, and its key is found as if it
        // stood in the first one.
        out << Utf16Le(u"[Settings]\r\nLobbyLocationURL=http://mine.example/l.pl\r\n", false);
    }
    EXPECT_EQ(Reloaded().lobbyLocationUrl, u"http://mine.example/l.pl");
}

TEST_F(LobbySettings, ThePasswordIsStoredScrambledAsHexOfItsUtf16Bytes) {
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.Load();
    config.SetPassword(u"pässwort秘密");
    config.Save();
    const std::u16string stored = SavedValue(u"Password");
    // The password's bytes are big-endian UTF-16 before scrambling, although the settings file
    // around them is little-endian. Ten characters thus give 20 bytes to scramble.
    EXPECT_EQ(stored, Stored(Utf16Be(u"pässwort秘密")));
    EXPECT_EQ(stored, ToLower(stored));
    EXPECT_EQ(Reloaded().GetPassword(), u"pässwort秘密");

    // Reloaded leaves its object as the current instance, so the next line saves the very object
    // that was changed here. An empty password is stored as an empty value and reads back as
    // empty.
    Reloaded().SetPassword(u"");
    LobbyConfig::GetInstance().Save();
    EXPECT_EQ(SavedValue(u"Password"), u"");
    EXPECT_EQ(Reloaded().GetPassword(), u"");
}

TEST_F(LobbySettings, APasswordFromTheOlderProfileIsShiftJisAndIsWrittenBackInTheNewForm) {
    const std::string himitsu = "\x82\xd0\x82\xdd\x82\xc2"; // ひみつ
    // There is no "Lobby_u.ini" yet, so Load takes its values from the older profile. Seed and
    // hexadecimal form are the same there; only the bytes beneath differ, two Shift-JIS bytes for
    // each of the three kana.
    TempDir::WriteFile(folder_.Dir() / "Lobby.ini",
                       "[Settings]\r\nPlayerName=taro\r\nPassword=" + ToUtf8(Stored(himitsu)) + "\r\n");
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.Load();
    EXPECT_EQ(config.playerName, u"taro");
    EXPECT_EQ(ToUtf8(config.GetPassword()), "ひみつ");
    // Saving writes the UTF-16 form to the new file, and the reload after it runs with both files
    // present.
    config.Save();
    EXPECT_EQ(SavedValue(u"Password"), Stored(Utf16Be(u"ひみつ")));
    EXPECT_EQ(ToUtf8(Reloaded().GetPassword()), "ひみつ");
}

TEST_F(LobbySettings, AStoredPasswordLongerThan256BytesIsCutThere) {
    // The limit is 256 bytes of password. At two bytes a letter that keeps 128 of the 200 letters,
    // and the cut falls between two letters.
    const std::u16string longPassword(200, u'a'); // 400 bytes
    TempDir::WriteFile(folder_.Dir() / "Lobby_u.ini",
                       Utf16Le(u"[Settings]\r\nPassword=" + Stored(Utf16Be(longPassword)) + u"\r\n"));
    EXPECT_EQ(Reloaded().GetPassword(), std::u16string(128, u'a'));
}

TEST_F(LobbySettings, TheSettingsFileIsReadableByItsOwnerOnly) {
    const auto mode = [&] {
        struct stat status {};
        ::stat((folder_.Dir() / "Lobby_u.ini").c_str(), &status);
        // The mask leaves the nine permission bits and drops the file type, so the result can be
        // compared with an octal mode.
        return status.st_mode & 0777;
    };
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.Load();
    config.SetPassword(u"secret");
    config.Save();
    EXPECT_EQ(mode(), 0600u);
    ::chmod((folder_.Dir() / "Lobby_u.ini").c_str(), 0644);
    // The file was widened to 0644 on purpose. A save over an existing file must narrow it again,
    // which it would not do if the mode were set only at creation.
    config.Save();
    EXPECT_EQ(mode(), 0600u);
    EXPECT_EQ(Reloaded().GetPassword(), u"secret");
}

TEST_F(LobbySettings, AStoreThatFailsStopsTheReadingSilently) {
    // The section line lacks its closing bracket, so reading the file fails as a whole and the
    // colour 5 below it is not taken.
    TempDir::WriteFile(folder_.Dir() / "Lobby_u.ini", Utf16Le(u"[Settings\r\nColor=5\r\n"));
    LobbyConfig& config = LobbyConfig::GetInstance();
    config.color = 7;
    config.Load();
    // Load returns without an exception. The colour set before it stays 7, taking neither the
    // file's 5 nor the default 0, and the window width never got its default.
    EXPECT_EQ(config.color, 7);
    EXPECT_EQ(config.windowWidth, 0);
}

TEST_F(LobbySettings, TheSettingsObjectRegistersTheGamesProfileAndTakesItAlong) {
    // Load is not called here: creating the object is enough to register the game's factory.
    LobbyConfig::GetInstance();
    const std::vector<GameProfileFactory*> factories = GameProfileManager::GetInstance().GetFactories();
    // The test must stop here if the count is wrong, since the next line uses the first element.
    // The pointers belong to the manager and are dead once the settings object has been deleted.
    ASSERT_EQ(factories.size(), 1u);
    EXPECT_EQ(factories[0]->Create()->GetKeyName(), u"Quellan");
    LobbyConfig::DeleteInstance();
    EXPECT_TRUE(GameProfileManager::GetInstance().GetFactories().empty());
}

} // namespace
