// The game's settings: defaults, ranges, write-back flags, input method keys and the method
// registration, on real settings files in a folder of the test.
#include "game/core/PellumConfig.h"

#include "common/foundation/ApplicationConfig.h"
#include "common/version/GameFixedValues.h"
#include "input/InputMethodCustomNICOLA.h"
#include "input/InputMethodCustomRoman.h"
#include "input/InputMethodManager.h"
#include "input/RomanCustom.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/Utf16Le.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A store that gives every default and records the keys asked for or set, as "section/key"
// (reading also asks for the two lookup addresses, which writing leaves out).
class RecordingStore final : public ApplicationConfig {
public:
    // The name stays in force for the keys that follow, until the next SetSection or ClearSection.
    // It keeps equal key names apart: InputMethod exists under both Settings and Uploader and is
    // noted as two different entries.
    void SetSection(const std::u16string& name) override { section_ = name; }
    void ClearSection() override { section_.clear(); }
    // Answering with the passed default makes the reader fill its fields as from an empty file,
    // while the key itself goes on the list.
    int GetInt(const std::u16string& key, int value) override { return Note(key, value); }
    // Settings keys that end in URL are answered but left off the list, because reading asks for
    // them and writing does not. Uploader/URL does go on the list: its section differs, and it is
    // both read and written. The length test comes first because key.size() - 3 would wrap around
    // for a shorter key and compare would then throw.
    std::u16string GetString(const std::u16string& key, const std::u16string& value) override {
        if (key.size() > 3 && key.compare(key.size() - 3, 3, u"URL") == 0 && section_ == u"Settings") {
            return value;
        }
        return Note(key, value);
    }
    bool GetBool(const std::u16string& key, bool value) override { return Note(key, value); }
    // The setters drop the value; the 0 just gives Note a type to work with. What counts is which
    // key was written and when.
    void SetInt(const std::u16string& key, int) override { Note(key, 0); }
    void SetString(const std::u16string& key, const std::u16string&) override { Note(key, 0); }
    void SetBool(const std::u16string& key, bool) override { Note(key, 0); }
    std::u16string GetType() override { return u"ini"; }

    // In call order, repeats included, so comparing the lists of two stores checks both which keys
    // were used and in what order.
    std::vector<std::u16string> keys;

private:
    // One body serves int, bool and string reads, since the value comes back with the type it was
    // given.
    template <class T> T Note(const std::u16string& key, T value) {
        keys.push_back(section_ + u"/" + key);
        return value;
    }
    std::u16string section_;
};

// Each test runs in its own folder with a fresh settings object; both go at the end.
class GameSettings : public ::testing::Test {
protected:
    // The settings file is opened by a relative name, so the test's own folder has to be current
    // before a store is opened. g_rankCount is a global and not a member of the settings object;
    // setting it here keeps a count read by an earlier test, such as the 5 of the range test, out
    // of this one.
    void SetUp() override {
        oldDirectory_ = fs::current_path();
        fs::current_path(dir_.Path());
        g_rankCount = PellumConfig::kDefaultRankCount;
    }
    // DeleteInstance also has to work when no object is left, because some tests have already
    // deleted theirs. The old folder becomes current again before dir_ is destroyed, since some
    // systems refuse to remove a folder that is still the current one.
    void TearDown() override {
        PellumConfig::DeleteInstance();
        fs::current_path(oldDirectory_);
    }

    // Writes "Quellan_u.ini" with these lines (UTF-16LE, as the store writes it).
    static void WriteSettings(const std::u16string& lines) {
        TempDir::WriteFile("Quellan_u.ini", Utf16Le(lines));
    }
    // A value of the settings file as it is now; "<absent>" when the key is missing.
    static std::u16string Stored(const std::u16string& section, const std::u16string& key) {
        // A new store reads the file as it stands on disk, not what the settings object holds in
        // memory. The marker tells a missing key from one stored with an empty value, as JISかな is.
        std::unique_ptr<ApplicationConfig> store = OpenApplicationConfig(u"Quellan");
        store->SetSection(section);
        return store->GetString(key, u"<absent>");
    }

    // The object stays owned by PellumConfig: the returned pointer is good until DeleteInstance,
    // after which the next call here makes a new object.
    static PellumConfig* Read() {
        PellumConfig* config = PellumConfig::GetInstance();
        config->Read();
        return config;
    }

    TempDir dir_;

private:
    fs::path oldDirectory_;
};

TEST_F(GameSettings, AFileWithoutKeysGivesTheDefaults) {
    // No settings file exists in the folder at this point, so a missing file has to read just like
    // one with no keys in it.
    PellumConfig* c = Read();
    EXPECT_EQ(c->port, 16342);
    EXPECT_TRUE(c->portFix);
    EXPECT_EQ(c->GetHTTP()->proxyServer, u"");
    EXPECT_EQ(c->GetHTTP()->proxyPort, 8080);
    EXPECT_EQ(c->GetWord(), u"word\\word.txt");
    EXPECT_EQ(c->GetScoreName(), u"score.qk");
    EXPECT_EQ(c->GetHistoryName(), u"history.qk");
    EXPECT_TRUE(c->recordSingle);
    EXPECT_TRUE(c->recordMulti);
    EXPECT_FALSE(c->cpu);
    EXPECT_EQ(c->cpuSpeed, 300);
    EXPECT_EQ(g_rankCount, 1000);
    // A whole Rule is compared, so fields not named here are covered too. Apart from the first
    // place, a default Rule already agrees with the settings' defaults.
    Rule rule;
    rule.placePoints[0] = 100; // the settings' default for the first place
    EXPECT_EQ(c->rule, rule);
    EXPECT_EQ(c->windowX, 70);
    EXPECT_EQ(c->windowY, 40);
    EXPECT_FALSE(c->fullScreen);
    EXPECT_FALSE(c->displayFPS);
    EXPECT_TRUE(c->bgImage);
    EXPECT_FALSE(c->displayKeyArray);
    EXPECT_EQ(c->GetBGColor(), Color(0, 0, 0));
    EXPECT_EQ(c->GetBackImage(), u"image\\back_sky.png");
    EXPECT_TRUE(c->bgScroll);
    EXPECT_EQ(c->keyArrayWindowX, 100);
    EXPECT_EQ(c->keyArrayWindowY, 560);
    EXPECT_TRUE(c->sound);
    EXPECT_EQ(c->GetBackSound(), u"");
    EXPECT_TRUE(c->saveReplay);
    EXPECT_EQ(c->GetReplayName(), u"replay\\replay.qp");
    EXPECT_EQ(c->turboFPS, 150);
    EXPECT_FALSE(c->replayTimeStanp);
    EXPECT_FALSE(c->replayLocal);
    EXPECT_EQ(c->inputMethod->GetId(), 0);
    EXPECT_EQ(c->inputMethodCPU->GetId(), 0);
    EXPECT_TRUE(c->sameInputMethod);
    EXPECT_EQ(c->GetPlayerName(), u"Player");
    EXPECT_EQ(c->GetGameName(), u"Quellan");
    EXPECT_EQ(c->uploaderId, u"");
    EXPECT_EQ(c->uploaderKind, 0);
    EXPECT_EQ(c->uploaderComment, u"");
    EXPECT_EQ(c->uploaderUrl, u"");
    EXPECT_EQ(c->uploaderInputMethod, 0);
    EXPECT_EQ(c->wordLocationUrl, GameFixedValues::kWordLocationUrl);
    EXPECT_EQ(c->rankingLocationUrl, GameFixedValues::kRankingLocationUrl);
    // Every registered method has default settings objects.
    for (int id = 0; id < InputMethodManager::kMethodCount; ++id) {
        ASSERT_NE(c->GetInputCustom(id), nullptr);
        ASSERT_NE(c->GetInputMethodCustom(id), nullptr);
    }
    // Ids run from 0 to 4, so 5 is the first one past the end; it has to give null.
    EXPECT_EQ(c->GetInputCustom(5), nullptr);
    EXPECT_FALSE(fs::exists("Quellan_u.ini")) << "reading writes nothing";
}

TEST_F(GameSettings, ValuesOutsideTheirRangesReadAsDefaults) {
    struct Case {
        const char16_t* line;
        // Takes the settings object, though the RankCount cases ignore it and load the global
        // g_rankCount instead.
        std::function<int(const PellumConfig&)> value;
        int expected;
    };
    // Both ends of a range belong to it: WindowX keeps 0 and 2048, while 3000 falls back to 70.
    // For WindowY 1537 is too much and gives 40; KeyArrayWindowY still keeps 1536. RankCount and
    // TurboFPS have to be above 0. A method id outside 0 to 4 reads as 0. Port is taken as
    // written.
    const Case cases[] = {
        {u"WindowX=3000", [](const PellumConfig& c) { return c.windowX; }, 70},
        {u"WindowX=2048", [](const PellumConfig& c) { return c.windowX; }, 2048},
        {u"WindowX=0", [](const PellumConfig& c) { return c.windowX; }, 0},
        {u"WindowY=-1", [](const PellumConfig& c) { return c.windowY; }, 40},
        {u"WindowY=1537", [](const PellumConfig& c) { return c.windowY; }, 40},
        {u"KeyArrayWindowX=2049", [](const PellumConfig& c) { return c.keyArrayWindowX; }, 100},
        {u"KeyArrayWindowY=1536", [](const PellumConfig& c) { return c.keyArrayWindowY; }, 1536},
        {u"RankCount=0", [](const PellumConfig&) { return g_rankCount.load(); }, 1000},
        {u"RankCount=-20", [](const PellumConfig&) { return g_rankCount.load(); }, 1000},
        {u"RankCount=5", [](const PellumConfig&) { return g_rankCount.load(); }, 5},
        {u"TurboFPS=0", [](const PellumConfig& c) { return c.turboFPS; }, 150},
        {u"TurboFPS=-60", [](const PellumConfig& c) { return c.turboFPS; }, 150},
        {u"TurboFPS=300", [](const PellumConfig& c) { return c.turboFPS; }, 300},
        {u"Port=99999", [](const PellumConfig& c) { return c.port; }, 99999},
        {u"WinAll=1", [](const PellumConfig& c) { return c.rule.winnerMode; }, 1},
        {u"WinAll=2", [](const PellumConfig& c) { return c.rule.winnerMode; }, 1}, // the value held before
        {u"WinOne=-1", [](const PellumConfig& c) { return c.rule.perWordMode; }, 1},
        {u"InputMethod=4", [](const PellumConfig& c) { return c.inputMethod->GetId(); }, 4},
        {u"InputMethod=9", [](const PellumConfig& c) { return c.inputMethod->GetId(); }, 0},
        {u"InputMethodCPU=-1", [](const PellumConfig& c) { return c.inputMethodCPU->GetId(); }, 0},
        {u"InputMethodCPU=2", [](const PellumConfig& c) { return c.inputMethodCPU->GetId(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.line));
        WriteSettings(u"[Settings]\r\n" + std::u16string(c.line) + u"\r\n");
        PellumConfig* config = PellumConfig::GetInstance();
        // An unknown mode has no fixed default: it leaves the value the field already had. Both
        // modes are therefore set to 1 before the read, so that WinAll=2 and WinOne=-1 have a
        // known result, whatever a new Rule holds.
        config->rule.winnerMode = 1;
        config->rule.perWordMode = 1;
        config->Read();
        EXPECT_EQ(c.value(*config), c.expected);
        // The next case starts from a new object; otherwise a field left over from this one could
        // pass for a value that was read.
        PellumConfig::DeleteInstance();
    }
}

TEST_F(GameSettings, BackgroundColourReadsAndWritesAsOneNumber) {
    // The number holds red, green and blue in its low 24 bits: 0x123456 is red 0x12, green 0x34,
    // blue 0x56. What lies above them is lost on the way back, so 0x1FF0102 is written as
    // 0xFF0102. A negative number gives no red: -1 becomes (0, 255, 255).
    struct Case {
        int stored;
        Color color;
        int written;
    };
    const Case cases[] = {
        {0x123456, Color(0x12, 0x34, 0x56), 0x123456},
        {-1, Color(0, 255, 255), 0x00FFFF},
        {0x1FF0102, Color(255, 1, 2), 0xFF0102},
        {0, Color(0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The file holds the number in decimal, so 0x123456 stands there as 1193046.
        WriteSettings(u"[Settings]\r\nBGColor=" + FromUtf8(std::to_string(c.stored)) + u"\r\n");
        PellumConfig* config = Read();
        EXPECT_EQ(config->GetBGColor(), c.color);
        config->Write();
        // Write packs the colour afresh instead of keeping the number it read, which is why -1
        // goes in and 65535 comes out.
        EXPECT_EQ(Stored(u"Settings", u"BGColor"), FromUtf8(std::to_string(c.written)));
        PellumConfig::DeleteInstance();
    }
}

TEST_F(GameSettings, TheFirstWriteCreatesEveryKeyButThoseTheFlagsExclude) {
    // The keys fall into three groups: those a plain write stores, those that need writeRule and
    // those that need writeReplay. The method names are keys themselves, for the settings of the
    // method, and appear once more with Input at the end for its input options.
    const std::vector<std::u16string> settings = {
        u"Port",           u"PortFix",         u"ProxyServer",     u"ProxyPort",    u"Word",
        u"ScoreName",      u"HistoryName",     u"RecordSingle",    u"RecordMulti",  u"CPU",
        u"CPUSpeed",       u"RankCount",       u"WindowX",         u"WindowY",      u"FullScreen",
        u"DisplayFPS",     u"BGImage",         u"DisplayKeyArray", u"BGColor",      u"BackImage2",
        u"BGScroll",       u"KeyArrayWindowX", u"KeyArrayWindowY", u"Sound",        u"BackSound",
        u"TurboFPS",       u"ReplayTimeStanp", u"ReplayLocal",     u"InputMethod",  u"InputMethodCPU",
        u"Qwerty",         u"QwertyInput",     u"JISかな",         u"JISかなInput", u"NICOLA",
        u"NICOLAInput",    u"50音かな",        u"50音かなInput",   u"Dvorak",       u"DvorakInput",
        u"SameInputMethod"};
    const std::vector<std::u16string> ruleKeys = {
        u"WinPoint", u"CompleteWordPoint", u"MissPoint",  u"WinAll",    u"WinOne", u"NoMiss",
        u"Ratio",    u"RankPoint1",        u"RankPoint2", u"RankPoint3"};
    const std::vector<std::u16string> replayKeys = {u"SaveReplay", u"ReplayName"};

    // Both flags are off in a new settings object, so this write leaves out the rule and replay
    // keys. It also has to create the file, as none exists yet.
    Read()->Write();
    for (const std::u16string& key : settings) {
        EXPECT_NE(Stored(u"Settings", key), u"<absent>") << ToUtf8(key);
    }
    for (const std::u16string& key : ruleKeys) {
        EXPECT_EQ(Stored(u"Settings", key), u"<absent>") << ToUtf8(key);
    }
    for (const std::u16string& key : replayKeys) {
        EXPECT_EQ(Stored(u"Settings", key), u"<absent>") << ToUtf8(key);
    }
    // The lookup addresses are the user's to set: the game never writes them.
    EXPECT_EQ(Stored(u"Settings", std::u16string(GameFixedValues::kWordLocationKey)), u"<absent>");
    for (const char16_t* key : {u"PlayerName", u"GameName"}) {
        EXPECT_NE(Stored(u"DirectPlay", key), u"<absent>") << ToUtf8(key);
    }
    for (const char16_t* key : {u"id", u"Kind", u"Comment", u"URL", u"InputMethod"}) {
        EXPECT_NE(Stored(u"Uploader", key), u"<absent>") << ToUtf8(key);
    }
    // Booleans and the int-typed switches as "1" and "0".
    EXPECT_EQ(Stored(u"Settings", u"PortFix"), u"1");
    EXPECT_EQ(Stored(u"Settings", u"FullScreen"), u"0");
    EXPECT_EQ(Stored(u"Settings", u"Port"), u"16342");
    // With the object and then the file gone, nothing of the first write survives, so the keys
    // found below come from the second one.
    PellumConfig::DeleteInstance();

    // A fresh file again, written with both flags.
    fs::remove("Quellan_u.ini");
    PellumConfig* config = Read();
    config->writeRule = true;
    config->writeReplay = true;
    config->Write();
    for (const std::vector<std::u16string>* keys : {&ruleKeys, &replayKeys}) {
        for (const std::u16string& key : *keys) {
            EXPECT_NE(Stored(u"Settings", key), u"<absent>") << ToUtf8(key);
        }
    }
    EXPECT_EQ(Stored(u"Settings", u"CompleteWordPoint"), u"100");

    // Read and Write go through the keys in the same order, section by section.
    RecordingStore reading, writing;
    // Both flags are still on from above. With one off, WriteTo would skip keys that ReadFrom asks
    // for, and the lists would differ. Reading first also resets the rule to its defaults, which
    // keeps both modes within 0 and 1; a mode outside them would not be written and its key would
    // be missing.
    config->ReadFrom(reading);
    config->WriteTo(writing);
    EXPECT_EQ(writing.keys, reading.keys);
    // An ASSERT, because begin() + 5 on a shorter list would be undefined behaviour.
    ASSERT_GE(reading.keys.size(), 5u);
    EXPECT_EQ(std::vector<std::u16string>(reading.keys.begin(), reading.keys.begin() + 5),
              (std::vector<std::u16string>{u"Settings/Port", u"Settings/PortFix", u"Settings/ProxyServer",
                                           u"Settings/ProxyPort", u"Settings/Word"}));
    EXPECT_EQ(reading.keys.back(), u"Uploader/InputMethod");
}

TEST_F(GameSettings, AGuestOrAReplayNeverOverwritesTheStoredRuleOrReplayKeys) {
    // These values differ from the defaults, for example 5000 points against 3000, so an unwanted
    // write would show in the file.
    WriteSettings(u"[Settings]\r\nWinPoint=5000\r\nCompleteWordPoint=70\r\nWinAll=1\r\nWinOne=1\r\n"
                  u"RankPoint2=15\r\nSaveReplay=0\r\nReplayName=mine.qp\r\n");
    PellumConfig* config = Read();
    EXPECT_EQ(config->rule.targetScore, 5000);
    EXPECT_FALSE(config->saveReplay);
    // The host's rule arrives during a match joined as a guest; a replay forces its recording off.
    config->rule = Rule();
    config->saveReplay = true;
    config->SetReplayName(u"other.qp");
    // writeRule and writeReplay are still off, so the values changed in memory must not reach the
    // file.
    config->Write();
    EXPECT_EQ(Stored(u"Settings", u"WinPoint"), u"5000");
    EXPECT_EQ(Stored(u"Settings", u"CompleteWordPoint"), u"70");
    EXPECT_EQ(Stored(u"Settings", u"WinAll"), u"1");
    EXPECT_EQ(Stored(u"Settings", u"RankPoint2"), u"15");
    EXPECT_EQ(Stored(u"Settings", u"SaveReplay"), u"0");
    EXPECT_EQ(Stored(u"Settings", u"ReplayName"), u"mine.qp");

    // Hosting: the rule is written, but a mode outside 0 and 1 is not.
    config->writeRule = true;
    config->rule.winnerMode = 5;
    config->rule.perWordMode = 0;
    // The fields are judged one by one: targetScore goes out as the 3000 of the default Rule,
    // perWordMode 0 replaces the stored 1, and winnerMode 5 is skipped without holding up the
    // others.
    config->Write();
    EXPECT_EQ(Stored(u"Settings", u"WinPoint"), u"3000");
    EXPECT_EQ(Stored(u"Settings", u"WinAll"), u"1") << "an unknown mode keeps the stored one";
    EXPECT_EQ(Stored(u"Settings", u"WinOne"), u"0");
}

TEST_F(GameSettings, InputMethodsAreRegisteredInIdOrderAndTheirSettingsTravelAsHex) {
    // Called for its side effect: making the settings object registers the input methods with the
    // manager.
    PellumConfig::GetInstance();
    InputMethodManager* manager = InputMethodManager::GetInstance();
    ASSERT_EQ(manager->GetCount(), 5u);
    const std::u16string names[] = {u"Qwerty", u"JISかな", u"NICOLA", u"50音かな", u"Dvorak"};
    // GetFactory takes a position, not an id. The loop checks that the two agree, so code that
    // holds an id can use it as the position.
    for (int id = 0; id < 5; ++id) {
        InputMethod* method = manager->GetFactory(static_cast<std::size_t>(id))->Create();
        EXPECT_EQ(method->GetId(), id);
        EXPECT_EQ(method->GetName(), names[id]);
    }
    PellumConfig::DeleteInstance();
    EXPECT_EQ(manager->GetCount(), 0u) << "the settings release the methods they registered";

    // English Qwerty, NICOLA thumbs 0x7B / 0x79 swapped, romaji options with the first two set.
    WriteSettings(u"[Settings]\r\nInputMethod=1\r\nQwerty=01\r\nNICOLA=797b\r\n"
                  u"QwertyInput=01010000000000000000000000000000000000\r\nDvorak=zz\r\n");
    // Two hex digits make one byte. Qwerty=01 is a single byte, the language; NICOLA=797b is two
    // bytes, one for each thumb key; the 38 digits of QwertyInput are 19 bytes of options.
    PellumConfig* config = Read();
    EXPECT_EQ(config->inputMethod->GetId(), 1);
    // The base pointer has no language to ask for. The cast gives null if the object is of another
    // kind, hence the ASSERT before it is used.
    auto* qwerty = dynamic_cast<InputMethodCustomRoman*>(config->GetInputMethodCustom(0));
    ASSERT_NE(qwerty, nullptr);
    EXPECT_EQ(qwerty->GetLanguage(), 1);
    auto* dvorak = dynamic_cast<InputMethodCustomRoman*>(config->GetInputMethodCustom(4));
    ASSERT_NE(dvorak, nullptr);
    EXPECT_EQ(dvorak->GetLanguage(), 0) << "hex without digits reads as the byte 0";
    // Write encodes the bytes anew from the settings objects, so finding the same text again shows
    // that no byte was lost or moved between reading and writing.
    config->Write();
    EXPECT_EQ(Stored(u"Settings", u"Qwerty"), u"01");
    EXPECT_EQ(Stored(u"Settings", u"NICOLA"), u"797b");
    EXPECT_EQ(Stored(u"Settings", u"QwertyInput"), u"01010000000000000000000000000000000000");
    EXPECT_EQ(Stored(u"Settings", u"JISかな"), u"") << "kana methods have no settings bytes";
    EXPECT_EQ(Stored(u"Settings", u"InputMethod"), u"1");
    EXPECT_EQ(Stored(u"Settings", u"DvorakInput").size(), 38u) << "default romaji options, 19 bytes";
}

TEST_F(GameSettings, OtherSectionsTheProxyAndTheLookupAddresses) {
    // ProxyPort 3128 stands against a default of 8080 and Kind 2 against 0, so a key that was not
    // read would show. InputMethod under Uploader is separate from the one under Settings: its 3
    // must reach uploaderInputMethod.
    WriteSettings(
        u"[Settings]\r\nProxyServer=proxy.example\r\nProxyPort=3128\r\nWord=http://words.example/w.txt\r\n"
        u"WordLocationURL=http://127.0.0.1:8080/word_location.pl\r\n"
        u"RankingLocationURL=http://127.0.0.1:8080/ranking_location.pl\r\n"
        u"[DirectPlay]\r\nPlayerName=ぱるむ\r\nGameName=部屋\r\n"
        u"[Uploader]\r\nid=me\r\nKind=2\r\nComment=よろしく\r\nURL=me@example.org\r\nInputMethod=3\r\n");
    PellumConfig* config = Read();
    EXPECT_EQ(config->GetHTTP()->proxyServer, u"proxy.example");
    EXPECT_EQ(config->GetHTTP()->proxyPort, 3128);
    EXPECT_EQ(config->GetWord(), u"http://words.example/w.txt");
    EXPECT_EQ(config->wordLocationUrl, u"http://127.0.0.1:8080/word_location.pl");
    EXPECT_EQ(config->rankingLocationUrl, u"http://127.0.0.1:8080/ranking_location.pl");
    EXPECT_EQ(config->GetPlayerName(), u"ぱるむ");
    EXPECT_EQ(config->GetGameName(), u"部屋");
    EXPECT_EQ(config->uploaderId, u"me");
    EXPECT_EQ(config->uploaderKind, 2);
    EXPECT_EQ(config->uploaderComment, u"よろしく");
    EXPECT_EQ(config->uploaderUrl, u"me@example.org");
    EXPECT_EQ(config->uploaderInputMethod, 3);

    // Set before Write so that it has the chance to reach the file. The last check searches the
    // raw bytes, which would find it under whatever key it was stored.
    config->uploaderPassword = u"0a0b";
    config->SetPlayerName(u"新しい名前");
    // GetHTTP gives access to the live object, so a port changed through it is what Write stores.
    config->GetHTTP()->proxyPort = 8000;
    config->Write();
    EXPECT_EQ(Stored(u"DirectPlay", u"PlayerName"), u"新しい名前");
    EXPECT_EQ(Stored(u"Settings", u"ProxyPort"), u"8000");
    EXPECT_EQ(Stored(u"Settings", u"WordLocationURL"), u"http://127.0.0.1:8080/word_location.pl")
        << "the user's own address stays";
    EXPECT_EQ(TempDir::ReadFile("Quellan_u.ini").find(Utf16Le(u"0a0b", false)), std::string::npos)
        << "the upload password is never stored";
}

TEST_F(GameSettings, ABrokenSettingsFileIsNeitherReadNorOverwritten) {
    // The section line lacks its closing bracket. That rules out the file as a whole: the WindowX
    // line is well formed but is not taken either.
    const std::string broken = Utf16Le(u"[Settings\r\nWindowX=500\r\n");
    TempDir::WriteFile("Quellan_u.ini", broken);
    PellumConfig* config = PellumConfig::GetInstance();
    EXPECT_NO_THROW(config->Read());
    // 0 is what the field holds before a read. Had the read gone on, it would be 500 from the file
    // or the default 70.
    EXPECT_EQ(config->windowX, 0) << "nothing was read";
    // The changed value gives Write something to store, so a write that did happen would alter the
    // bytes compared below.
    config->windowX = 80;
    EXPECT_NO_THROW(config->Write());
    EXPECT_EQ(TempDir::ReadFile("Quellan_u.ini"), broken);
}

} // namespace

namespace {

// A run that never deletes the settings object (a program ended without its frame's clean-up)
// still ends cleanly: the object is freed before the input methods it releases are gone. The
// check runs in a fresh process, where the settings are the first to make the method registry.
TEST(GameSettingsTeardown, ARunThatNeverDeletesTheSettingsEndsCleanly) {
    // In this style the child process starts the test program anew and runs just this test. The
    // default style may fork instead, and the child would inherit singletons that earlier tests
    // had already made, in their order.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of static objects in the reverse order of their construction,
    // which is where the order of settings and registry matters. A crash there ends the process
    // without code 0 and fails the test. No fixture is used, since the TearDown above would delete
    // the object.
    EXPECT_EXIT(
        {
            PellumConfig::GetInstance()->GetInputCustom(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
