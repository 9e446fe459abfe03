// The typing game's profile: the level from the score file, the version, the level comparison,
// the level dialog, the profile's settings, and the factory and manager.
#include "lobby/GameProfileQuellan.h"
#include "common/foundation/ApplicationConfig.h"
#include "common/foundation/Crypt.h"
#include "common/version/GameFixedValues.h"
#include "game/core/PellumConfig.h"
#include "game/core/Ranking.h"
#include "input/InputMethod.h"
#include "input/InputMethodFactory.h"
#include "input/InputMethodManager.h"
#include "lobby/GameProfileDialogs.h"
#include "lobby/GameProfileFactoryQuellan.h"
#include "lobby/GameProfileManager.h"
#include "tests/lobby/LobbyTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

namespace {

// Ten columns make a full row. The lobby needs the first nine; the last one, the method, may be
// absent and then counts as method 0.
const std::string kHeader = "version,wordcrc,name,date,speed,accuracy,complete,total,check,method\r\n";
// The checksum is turned into decimal text because the CSV field holds it that way. Taking it from
// the game's own constants keeps the rows official if the constants change.
const std::string kOfficial = std::to_string(GameFixedValues::kOfficialWordListCrcs[0]);
const std::string kOfficial3 = std::to_string(GameFixedValues::kOfficialWordListCrcs[2]);

// One score row: word list, total and method (the other fields as the game writes them; the
// check value is not read by the lobby).
std::string Row(const std::string& wordCrc, int total, const std::string& method) {
    // An empty method drops its comma too, so the row ends after the check value and has nine
    // fields instead of ten. Row("1234", 20000, "") therefore ends in ",20000,1234".
    return "203," + wordCrc + ",player,2008/01/02 03:04:05,300,95,30," + std::to_string(total) + ",1234" +
           (method.empty() ? "" : "," + method) + "\r\n";
}

// The score file's bytes: the CSV text scrambled with the game's seed (or another).
std::string Scrambled(const std::string& csv, std::uint32_t seed = GameFixedValues::kScoreFileSeed) {
    // The seed decides whether the lobby can read the result: text scrambled with another seed
    // stays unreadable after the lobby has undone its own scrambling.
    std::istringstream input(csv);
    std::ostringstream output;
    Crypt(seed).Encode(input, output);
    return output.str();
}

// The cases hold plain CSV text, and the scrambling with the game's seed is added here. A case
// that passes text already scrambled with another seed thus carries two layers, of which LevelText
// removes only the outer one.
std::string LevelOf(GameProfileQuellan& profile, const std::string& csv) {
    std::istringstream file(Scrambled(csv));
    return ToUtf8(profile.LevelText(file));
}

TEST(GameProfileQuellan, TheLevelIsTheBestTotalOfTheOfficialWordLists) {
    // The method names inside the level text follow the user's language, so the language is fixed
    // before a level is compared.
    UserLanguage english("en");
    GameProfileQuellan profile(u"");
    struct Case {
        const char* name;
        std::string csv;
        std::string level;
    };
    // The level is the total divided by 10000 without the remainder: 123456 gives 12 and 9999
    // gives 0. A later row replaces the best one only with a higher level, so 30000 and then
    // 39999, both level 3, keep the method of the first. No counting row gives an empty text,
    // which differs from level 0, and the text of a level ends with a blank.
    const Case cases[] = {
        {"an empty file", "", ""},
        {"the header row alone", kHeader, ""},
        {"a total below 10000 is level 0", kHeader + Row(kOfficial, 9999, "0"), "Lv 0(Qwerty) "},
        {"the level of each method's name", kHeader + Row(kOfficial, 123456, "2"), "Lv 12(NICOLA) "},
        {"every official list counts", kHeader + Row(kOfficial3, 40000, "4"), "Lv 4(Dvorak) "},
        {"unofficial lists never count", kHeader + Row("1234", 990000, "0") + Row(kOfficial, 20000, "1"),
         "Lv 2(JIS Kana) "},
        {"only unofficial lists", kHeader + Row("-2", 990000, "0"), ""},
        {"a method without a name", kHeader + Row(kOfficial, 120001, "7"), "Lv 12() "},
        {"no method column is method 0",
         "version,wordcrc,name,date,speed,accuracy,complete,total,check\r\n" + Row(kOfficial, 50000, ""),
         "Lv 5(Qwerty) "},
        {"an empty method field is method 0", kHeader + Row(kOfficial, 50000, ""), "Lv 5(Qwerty) "},
        {"equal levels keep the earlier row",
         kHeader + Row(kOfficial, 30000, "1") + Row(kOfficial, 39999, "3"), "Lv 3(JIS Kana) "},
        {"the best row wins wherever it is",
         kHeader + Row(kOfficial, 30000, "1") + Row(kOfficial, 70000, "3") + Row(kOfficial, 60000, "0"),
         "Lv 7(50 Kana) "},
        {"rows of fewer than 9 fields spoil the file",
         "version,wordcrc,name,date,speed,accuracy,complete,total\r\n203," + kOfficial +
             ",p,2008/01/02 03:04:05,300,95,30,50000\r\n",
         ""},
        {"text that is no score file", "\x82\xa0\x82\xa2\xff\xfe\x00garbage", ""},
        // Text that is not Shift-JIS ends the reading as the end of the file does.
        {"a file scrambled with another seed",
         // Read with the game's seed, this is the text scrambled with the other seed.
         Scrambled(kHeader + Row(kOfficial, 50000, "0"), GameFixedValues::kScoreFileSeed + 1), ""},
        {"the rows before a line that is not Shift-JIS count",
         kHeader + Row(kOfficial, 50000, "0") + Row(kOfficial, 30000, "\x82") + Row(kOfficial, 90000, "0"),
         "Lv 5(Qwerty) "},
    };
    // One profile reads the cases one after another, so an empty result that follows a level also
    // shows that nothing is carried over from the file before.
    for (const Case& c : cases) {
        EXPECT_EQ(LevelOf(profile, c.csv), c.level) << c.name;
    }
}

// The game writes its score file with its own ranking; the lobby reads it on its own: both must
// agree on the format.
TEST(GameProfileQuellan, ReadsTheScoreFileTheGameWrites) {
    UserLanguage english("en");
    WorkingFolder folder;
    PellumConfig::GetInstance(); // registers the five input methods
    Ranking ranking;
    // Each tuple is a word list, a method number and a speed. The unofficial row has three times
    // the speed at the same accuracy, so a reader that counted it would be expected to report the
    // Qwerty row instead.
    for (const auto& [wordCrc, method, speed] :
         {std::tuple{GameFixedValues::kOfficialWordListCrcs[1], 2, 300}, std::tuple{4660, 0, 900}}) {
        auto entry = std::make_unique<RankingEntry>();
        entry->version = 203;
        entry->wordcrc = wordCrc;
        // The comma and the quotation marks make the CSV writer quote this field, and the kana
        // need the file's Japanese encoding. A reader that split at the comma would shift the
        // fields behind it, total and method included.
        entry->name = u"たろう, \"the\" typist";
        entry->date = DateTime(2008, 1, 2, 3, 4, 5);
        entry->speed = speed;
        entry->accuracy = 95;
        entry->complete = 30;
        entry->inputMethod = InputMethodManager::GetInstance()->FindFactory(method)->Create();
        // The ranking takes the entry over, so the pointer is empty after this line and each turn
        // of the loop makes a new one.
        ranking.Insert(std::move(entry));
    }
    // One stream serves both sides: writing moves only its write position, so the lobby's reading
    // still starts at the first byte.
    std::stringstream file;
    ranking.Write(file);
    // The game's settings object is deleted before the lobby's profile is made, which also leaves
    // none behind for later tests.
    PellumConfig::DeleteInstance();
    // 300 x 95 on NICOLA (factor 1.7) is 48450; the unofficial 900 x 95 does not count.
    GameProfileQuellan profile(u"");
    EXPECT_EQ(ToUtf8(profile.LevelText(file)), "Lv 4(NICOLA) ");
}

TEST(GameProfileQuellan, WithTheLevelTypeOnOnlyTheChosenMethodCounts) {
    UserLanguage japanese("ja");
    GameProfileQuellan profile(u"");
    // With the level type on, rows of other methods are passed over even when their total is
    // higher: 20000 on method 3 gives level 2 although 90000 on method 0 stands before it. If no
    // row has the chosen method the text is empty. Switching the type off makes both rows count
    // again, with the chosen number still set to 3.
    profile.SetLevelType(true);
    profile.SetLevelInputMethod(3);
    const std::string csv = kHeader + Row(kOfficial, 90000, "0") + Row(kOfficial, 20000, "3");
    EXPECT_EQ(LevelOf(profile, csv), "Lv 2(50音かな) ");
    EXPECT_EQ(LevelOf(profile, kHeader + Row(kOfficial, 90000, "0")), "");
    profile.SetLevelType(false);
    EXPECT_EQ(LevelOf(profile, csv), "Lv 9(Qwerty) ");
}

TEST(GameProfileQuellan, TheLevelComesFromTheScoreFileTheGamesSettingsName) {
    UserLanguage english("en");
    WorkingFolder folder;
    GameProfileQuellan profile(u"");
    EXPECT_EQ(ToUtf8(profile.GetLevelText()), "") << "no score file";

    // Without a name in the game's settings the profile looks for "score.qk" in the test's folder.
    // The same profile object is asked before and after the file appears, so the level cannot be a
    // value kept from the first call.
    TempDir::WriteFile(folder.Dir() / "score.qk", Scrambled(kHeader + Row(kOfficial, 10000, "0")));
    EXPECT_EQ(ToUtf8(profile.GetLevelText()), "Lv 1(Qwerty) ");

    {
        // The inner block ends the life of the writable settings before the profile reads them for
        // its next level.
        const std::unique_ptr<ApplicationConfig> config = OpenApplicationConfigWritable(u"Quellan");
        config->SetSection(u"Settings");
        // The name is stored with a backslash, while the file is created below under
        // "records/mine.qk"; the profile has to turn one form into the other to find it.
        config->SetString(u"ScoreName", u"records\\mine.qk");
    }
    // A named file that does not exist gives an empty level. The "score.qk" with level 1 is still
    // there, so this also shows that the profile does not fall back to it.
    EXPECT_EQ(ToUtf8(profile.GetLevelText()), "") << "the named file is missing";
    std::filesystem::create_directory(folder.Dir() / "records");
    TempDir::WriteFile(folder.Dir() / "records/mine.qk", Scrambled(kHeader + Row(kOfficial, 80000, "4")));
    EXPECT_EQ(ToUtf8(profile.GetLevelText()), "Lv 8(Dvorak) ");
}

TEST(GameProfileQuellan, TheGameVersionIsThereWhileTheGameProgramIs) {
    WorkingFolder folder;
    // The program folder is handed over with its closing slash, and the program is expected in it
    // under the name "Quellan".
    const std::u16string programFolder = FromUtf8(folder.Dir().Path().string() + "/");
    GameProfileQuellan profile(programFolder);
    EXPECT_EQ(ToUtf8(profile.GetGameVersion()), "");
    // A folder of the program's name exists at the right path but is no file, so the version stays
    // empty. It has to be removed again before a file can take the same name.
    std::filesystem::create_directory(folder.Dir() / "Quellan");
    EXPECT_EQ(ToUtf8(profile.GetGameVersion()), "") << "a folder is no program";
    std::filesystem::remove(folder.Dir() / "Quellan");
    TempDir::WriteFile(folder.Dir() / "Quellan", "program");
    // The file holds nothing but the word "program", so the version text cannot have been read
    // from its contents; the presence of the file is what decides.
    EXPECT_EQ(ToUtf8(profile.GetGameVersion()), "2, 2, 0, 1");
    EXPECT_EQ(ToUtf8(GameProfileQuellan(u"").GetGameVersion()), "");
}

TEST(GameProfileQuellan, LevelTextsCompareByTheirNumbers) {
    GameProfileQuellan profile(u"");
    struct Case {
        std::u16string a;
        std::u16string b;
        int order;
    };
    // Both texts lose their first two units and the numbers behind them are compared, giving -1, 0
    // or 1. Compared unit by unit, "Lv 9" would come after "Lv 10", because "9" is greater than
    // "1".
    const Case cases[] = {
        {u"Lv 9(Qwerty) ", u"Lv 10(Qwerty) ", -1},
        {u"Lv 10(Qwerty) ", u"Lv 9(NICOLA) ", 1},
        {u"Lv 3(Qwerty) ", u"Lv 3(Dvorak) ", 0},
        {u"", u"Lv 1(Qwerty) ", -1}, // shorter than 2: compared unit by unit
        {u"L", u"", 1},
        {u"xy7", u"ab7", 0},  // only the number after the first two characters counts
        {u"Lvx", u"Lv 0", 0}, // no digits read as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(profile.CompareLevel(c.a, c.b), c.order) << ToUtf8(c.a) << " / " << ToUtf8(c.b);
    }
}

TEST(GameProfile, TheBaseComparisonTakesUnitsAsUnsignedValues) {
    GameProfileQuellan profile(u"");
    GameProfile& base = profile;
    struct Case {
        std::u16string a;
        std::u16string b;
        int order;
    };
    // U+FF21 is 65313 and "a" is 97, so the wide letter comes last. Read as a signed 16-bit value
    // it would be -223 and come first. A text that is the beginning of another orders before it.
    const Case cases[] = {
        {u"abc", u"abd", -1}, {u"abd", u"abc", 1},  {u"ab", u"abc", -1},
        {u"", u"", 0},        {u"\uFF21", u"a", 1}, {u"a", u"\uFF21", -1},
    };
    for (const Case& c : cases) {
        // Naming the class in the call picks the base comparison itself; a plain virtual call
        // through the reference would end in the profile's own comparison by numbers.
        EXPECT_EQ(base.GameProfile::CompareLevel(c.a, c.b), c.order) << ToUtf8(c.a) << " / " << ToUtf8(c.b);
    }
}

// A level dialog that records what it was shown and answers as told.
class ScriptedDialogs final : public GameProfileDialogs {
public:
    // The first and third parameters go both ways: they bring the current settings in and take the
    // choice out. They are recorded before being overwritten, and on any answer but kOk they are
    // left as they came.
    int RunQuellanDialog(int& radioChoice, const std::vector<std::u16string>& names,
                         std::u16string& chosenName) override {
        shownRadio = radioChoice;
        shownNames = names;
        shownName = chosenName;
        if (answer == kOk) {
            radioChoice = answerRadio;
            chosenName = answerName;
        }
        return answer;
    }

    // No real choice is -1, so this value remains only while the dialog has not been opened.
    int shownRadio = -1;
    std::vector<std::u16string> shownNames;
    std::u16string shownName;
    int answer = kOk;
    int answerRadio = 0;
    std::u16string answerName;
};

// The dialogs are installed for the whole process through a plain pointer. An object of this class
// must be declared after the dialogs it installs, because locals are destroyed in reverse order
// and the pointer then goes before its target does.
class Installed {
public:
    explicit Installed(GameProfileDialogs* dialogs) { GameProfileDialogs::Install(dialogs); }
    ~Installed() { GameProfileDialogs::Install(nullptr); }
};

TEST(GameProfileQuellan, CustomizeOffersTheMethodsAndTakesTheChoiceOnOk) {
    UserLanguage english("en");
    GameProfileQuellan profile(u"");
    profile.Customize(); // no dialogs installed: nothing happens
    EXPECT_FALSE(profile.GetLevelType());

    ScriptedDialogs dialogs;
    Installed installed(&dialogs);
    // Radio choice 1 stands for a level type that is on. The name is turned back into a number by
    // its place in the offered list: "50 Kana" is at index 3, so the method becomes 3.
    dialogs.answerRadio = 1;
    dialogs.answerName = u"50 Kana";
    profile.Customize();
    EXPECT_EQ(dialogs.shownRadio, 0);
    EXPECT_EQ(dialogs.shownNames,
              (std::vector<std::u16string>{u"Qwerty", u"JIS Kana", u"NICOLA", u"50 Kana", u"Dvorak"}));
    EXPECT_EQ(dialogs.shownName, u"Qwerty");
    EXPECT_TRUE(profile.GetLevelType());
    EXPECT_EQ(profile.GetLevelInputMethod(), 3);

    // The dialog now opens with what the first run chose, and cancelling leaves both settings
    // alone.
    dialogs.answer = GameProfileDialogs::kCancel;
    profile.Customize();
    EXPECT_EQ(dialogs.shownRadio, 1);
    EXPECT_EQ(dialogs.shownName, u"50 Kana");
    EXPECT_TRUE(profile.GetLevelType());
    EXPECT_EQ(profile.GetLevelInputMethod(), 3);

    // A name that no method has leaves the method as it was.
    dialogs.answer = GameProfileDialogs::kOk;
    // The two parts of the answer are taken independently: choice 0 switches the level type off
    // although the name matches no method and the number stays 3.
    dialogs.answerRadio = 0;
    dialogs.answerName = u"Colemak";
    profile.Customize();
    EXPECT_FALSE(profile.GetLevelType());
    EXPECT_EQ(profile.GetLevelInputMethod(), 3);

    // A method without a name opens the dialog with an empty choice.
    profile.SetLevelInputMethod(9);
    profile.Customize();
    EXPECT_EQ(dialogs.shownName, u"");
}

TEST(GameProfileManager, FindsTheFactoryByTheProfilesKeyNameAndOwnsIt) {
    // The manager is one object for the whole process, so a factory registered by an earlier test
    // could still be in it; the test starts from a new one.
    GameProfileManager::DeleteInstance();
    GameProfileManager& manager = GameProfileManager::GetInstance();
    EXPECT_EQ(manager.FindFactory(u"Quellan"), nullptr);
    manager.Register(std::make_unique<GameProfileFactoryQuellan>());
    GameProfileFactory* factory = manager.FindFactory(u"Quellan");
    ASSERT_NE(factory, nullptr);
    // Create hands out the same profile each time, which is why settings made through one pointer
    // are seen by the next caller.
    EXPECT_EQ(factory->Create(), factory->Create()) << "one profile per factory";
    EXPECT_EQ(factory->Create()->GetMaxPlayers(), 4);
    EXPECT_EQ(manager.FindFactory(u"quellan"), nullptr) << "the comparison is exact";
    EXPECT_EQ(manager.FindFactory(u""), nullptr);
    // The manager owns its factories, so the factory pointer above must not be used after this
    // line; the next GetInstance starts with an empty list.
    GameProfileManager::DeleteInstance();
    EXPECT_TRUE(GameProfileManager::GetInstance().GetFactories().empty());
}

} // namespace
