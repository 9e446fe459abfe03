// The local ranking: totals, check values, the scrambled CSV score file and the limits.
#include "game/core/Ranking.h"

#include "common/foundation/CSVFile.h"
#include "common/foundation/Crypt.h"
#include "common/foundation/KanjiReader.h"
#include "common/version/GameFixedValues.h"
#include "game/core/PellumConfig.h"
#include "input/InputMethod.h"
#include "input/InputMethodFactory.h"
#include "input/InputMethodManager.h"
#include "platform/Utf8.h"
#include "tests/game/core/MethodNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

const char* const kHeaderLine = "version,wordcrc,name,date,speed,accuracy,complete,total,check,method\r\n";

class RankingTest : public ::testing::Test {
protected:
    // The settings object registers the five input methods.
    void SetUp() override {
        PellumConfig::GetInstance();
        g_rankCount = PellumConfig::kDefaultRankCount;
    }
    void TearDown() override {
        g_rankCount = PellumConfig::kDefaultRankCount;
        PellumConfig::DeleteInstance();
    }

    static const InputMethod* Method(int id) {
        return InputMethodManager::GetInstance()->FindFactory(id)->Create();
    }

    // The example entry: word list 4660, speed 300, accuracy 95, 30 words, 2008/01/02 03:04:05,
    // version 203, name abc.
    static std::unique_ptr<RankingEntry> Example(int method = kQwerty) {
        auto entry = std::make_unique<RankingEntry>();
        entry->version = 203;
        entry->wordcrc = 4660;
        entry->name = u"abc";
        entry->date = DateTime(2008, 1, 2, 3, 4, 5);
        entry->speed = 300;
        entry->accuracy = 95;
        entry->complete = 30;
        entry->inputMethod = Method(method);
        return entry;
    }

    static std::unique_ptr<RankingEntry> WithSpeed(int wordcrc, int method, int speed) {
        auto entry = Example(method);
        entry->wordcrc = wordcrc;
        entry->speed = speed;
        return entry;
    }

    static std::string Scramble(const std::string& bytes,
                                std::uint32_t seed = GameFixedValues::kScoreFileSeed) {
        std::istringstream in(bytes);
        std::ostringstream out;
        Crypt(seed).Encode(in, out);
        return out.str();
    }

    static std::string Written(const Ranking& ranking) {
        std::ostringstream out;
        ranking.Write(out);
        return out.str();
    }

    static void ReadInto(Ranking& ranking, const std::string& file) {
        std::istringstream in(file);
        ranking.Read(in);
    }

    // The score file of a plain CSV text.
    static std::size_t LoadedFromText(const std::string& text, Ranking& ranking) {
        ReadInto(ranking, Scramble(text));
        return ranking.GetCount();
    }
};

TEST_F(RankingTest, CheckValueOfTheExample) {
    const auto entry = Example();
    EXPECT_EQ(entry->GetCheck(3000), 51360);
    // With the total computed from the values (300 x 95 on Qwerty).
    EXPECT_EQ(entry->GetTotal(), 28500);
    EXPECT_EQ(entry->GetCheck(), 50590);
}

TEST_F(RankingTest, TotalWeighsTheMethodAndTheWordsCompleted) {
    const struct {
        int speed, accuracy, complete, method, total;
    } cases[] = {
        {200, 95, 29, kQwerty, 18366},  // 200 x 95 x 29 / 30, truncated
        {200, 95, 29, kNICOLA, 31222},  // 1.7 x 18366 = 31222.2
        {200, 95, 30, kJISKana, 28500}, // 1.5 x 19000
        {200, 95, 45, kDvorak, 19000},  // 30 words or more count as 30
        {300, 95, 0, kQwerty, 0},
        {-300, 95, 30, kJISKana, -42750},       // truncated toward zero
        {100000, 100000, 30, kQwerty, INT_MAX}, // 10^10 is held within int
        {-100000, 100000, 29, kNICOLA, INT_MIN},
        // A corrupt row: the product of all three cells lies beyond 64 bits.
        {INT_MAX, INT_MAX, INT_MIN, kQwerty, INT_MIN},
        {INT_MAX, INT_MIN, INT_MIN, kQwerty, INT_MAX},
        {INT_MAX, 5, -1000000, kQwerty, INT_MIN},
    };
    for (const auto& c : cases) {
        RankingEntry entry;
        entry.speed = c.speed;
        entry.accuracy = c.accuracy;
        entry.complete = c.complete;
        entry.inputMethod = Method(c.method);
        EXPECT_EQ(entry.GetTotal(), c.total) << c.speed << " " << c.complete << " " << c.method;
    }
}

TEST_F(RankingTest, WritesTheExactScoreFile) {
    Ranking ranking;
    ranking.Insert(Example());
    EXPECT_EQ(Scramble(Written(ranking)),
              std::string(kHeaderLine) + "203,4660,abc,2008/01/02 03:04:05,300,95,30,28500,50590,0\r\n");

    Ranking read;
    ReadInto(read, Written(ranking));
    ASSERT_EQ(read.GetCount(), 1u);
    const RankingEntry& entry = read.GetEntry(0);
    EXPECT_EQ(entry.version, 203);
    EXPECT_EQ(entry.wordcrc, 4660);
    EXPECT_EQ(entry.name, u"abc");
    EXPECT_EQ(entry.date, DateTime(2008, 1, 2, 3, 4, 5));
    EXPECT_EQ(entry.speed, 300);
    EXPECT_EQ(entry.accuracy, 95);
    EXPECT_EQ(entry.complete, 30);
    EXPECT_EQ(entry.inputMethod, Method(kQwerty));
}

// One cell of the example row changed in the unscrambled text: every value the check value
// covers drops the row; the total alone does not, since it is computed again.
TEST_F(RankingTest, ChangedCellsFailTheCheck) {
    Ranking ranking;
    ranking.Insert(Example());
    const std::string plain = Scramble(Written(ranking));

    const struct {
        unsigned int column;
        const char16_t* text;
        bool kept;
    } cases[] = {
        {0, u"204", false},
        {1, u"4661", false},
        {2, u"abd", false},
        {2, u"Abc", false},
        {3, u"2009/01/02 03:04:05", false},
        {3, u"2008/11/02 03:04:05", false},
        {3, u"2008/01/03 03:04:05", false},
        {3, u"2008/01/02 13:04:05", false},
        {3, u"2008/01/02 03:05:05", false},
        {3, u"2008/01/02 03:04:06", false},
        {4, u"301", false},
        {5, u"96", false},
        {6, u"31", false},
        {7, u"99999", true},
        {7, u"", true},
        {8, u"50591", false},
        {9, u"4", true},  // Dvorak weighs like Qwerty: the same total, the same check value
        {9, u"2", false}, // NICOLA weighs 1.7: another total
    };
    for (const auto& c : cases) {
        CSVFile table;
        std::istringstream in(plain);
        table.Read(in);
        table.GetCell(1, c.column) = c.text;
        std::ostringstream out;
        table.Write(out);
        Ranking changed;
        EXPECT_EQ(LoadedFromText(out.str(), changed), c.kept ? 1u : 0u) << c.column << " " << ToUtf8(c.text);
    }
}

TEST_F(RankingTest, NamesSurviveQuotingAndCharactersShiftJISLacks) {
    const struct {
        const char16_t* name;
        const char16_t* readBack;
    } cases[] = {
        {u"a,b", u"a,b"},
        {u"say \"hi\"", u"say \"hi\""},
        {u"\"", u"\""},
        {u" lead", u" lead"},
        {u"日本語の名前", u"日本語の名前"},
        {u"", u""},
        {u"smile\U0001F600", u"smile??"}, // written as it reads back, so the row keeps its check
    };
    Ranking ranking;
    for (const auto& c : cases) {
        auto entry = Example();
        entry->name = c.name;
        ranking.Insert(std::move(entry));
    }
    Ranking read;
    ReadInto(read, Written(ranking));
    ASSERT_EQ(read.GetCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(read.GetEntry(i).name, cases[i].readBack) << i;
    }
}

TEST_F(RankingTest, MethodColumnIsOptionalAndMustNameAMethod) {
    auto nicola = Example(kNICOLA);
    const std::string nicolaCheck = std::to_string(nicola->GetCheck());
    const std::string qwertyCheck = std::to_string(Example()->GetCheck());
    const std::string row = "203,4660,abc,2008/01/02 03:04:05,300,95,30,0,";
    const struct {
        std::string text;
        int method; // -1: not loaded
    } cases[] = {
        {"version,wordcrc,name,date,speed,accuracy,complete,total,check\r\n" + row + qwertyCheck + "\r\n",
         kQwerty},
        {kHeaderLine + row + qwertyCheck + ",\r\n", kQwerty},
        {kHeaderLine + row + nicolaCheck + ",2\r\n", kNICOLA},
        {kHeaderLine + row + qwertyCheck + ",5\r\n", -1},
        {kHeaderLine + row + qwertyCheck + ",-1\r\n", -1},
    };
    for (const auto& c : cases) {
        Ranking ranking;
        ASSERT_EQ(LoadedFromText(c.text, ranking), c.method < 0 ? 0u : 1u) << c.text;
        if (c.method >= 0) {
            EXPECT_EQ(ranking.GetEntry(0).GetInputMethodId(), c.method) << c.text;
        }
    }
}

TEST_F(RankingTest, ReadingSortsByTotalAndStopsAtAShortRow) {
    Ranking source;
    source.Insert(WithSpeed(1, kQwerty, 100));
    source.Insert(WithSpeed(2, kQwerty, 300));
    source.Insert(WithSpeed(3, kQwerty, 200));
    ASSERT_EQ(source.GetEntry(0).wordcrc, 2);
    ASSERT_EQ(source.GetEntry(2).wordcrc, 1);

    // The rows in another order read back in the ranking's order.
    const std::string plain = Scramble(Written(source));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = plain.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(plain.substr(at, end + 2 - at));
    }
    ASSERT_EQ(lines.size(), 4u);
    const std::string reordered = lines[0] + lines[3] + lines[1] + lines[2];
    Ranking read;
    ASSERT_EQ(LoadedFromText(reordered, read), 3u);
    EXPECT_EQ(read.GetEntry(0).wordcrc, 2);
    EXPECT_EQ(read.GetEntry(1).wordcrc, 3);
    EXPECT_EQ(read.GetEntry(2).wordcrc, 1);

    // A file whose rows are all shorter than nine cells loads nothing.
    Ranking shortRows;
    EXPECT_EQ(LoadedFromText("a,b\r\n203,4660,abc,2008/01/02 03:04:05,300,95,30,0\r\n", shortRows), 0u);
    // An empty file loads nothing.
    Ranking empty;
    EXPECT_EQ(LoadedFromText("", empty), 0u);
}

// Text that is not Shift-JIS ends the reading as the end of the file would: the rows before it
// are loaded, nothing is thrown, and a file that cannot be read at all loads nothing.
TEST_F(RankingTest, ALineThatIsNotShiftJISEndsTheReadingAfterTheRowsBeforeIt) {
    Ranking source;
    source.Insert(WithSpeed(1, kQwerty, 300));
    source.Insert(WithSpeed(2, kQwerty, 200));
    source.Insert(WithSpeed(3, kQwerty, 100));
    const std::string plain = Scramble(Written(source));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = plain.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(plain.substr(at, end + 2 - at));
    }
    ASSERT_EQ(lines.size(), 4u);
    // The third game's row with a lead byte that no trail byte follows in its name.
    std::string broken = lines[3];
    broken.insert(broken.find("abc") + 1, "\x82,");

    const struct {
        const char* name;
        std::string file;
        std::vector<int> loaded; // the word lists of the entries, in ranking order
    } cases[] = {
        {"scrambled with another seed", Scramble(plain, GameFixedValues::kScoreFileSeed + 1), {}},
        {"a bad byte in the header", Scramble("version,\xFF\r\n" + lines[1]), {}},
        {"a bad byte in the middle of a row after two good rows",
         Scramble(lines[0] + lines[1] + lines[2] + broken),
         {1, 2}},
        {"a bad line between good rows", Scramble(lines[0] + lines[1] + "\x85\x40\r\n" + lines[2]), {1}},
    };
    for (const auto& c : cases) {
        Ranking read;
        EXPECT_NO_THROW(ReadInto(read, c.file)) << c.name;
        std::vector<int> loaded;
        for (std::size_t i = 0; i < read.GetCount(); ++i) {
            loaded.push_back(read.GetEntry(i).wordcrc);
        }
        EXPECT_EQ(loaded, c.loaded) << c.name;
    }

    std::ifstream unopened("no such folder/score.qk", std::ios::binary);
    Ranking none;
    none.Read(unopened);
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST_F(RankingTest, KeepsFiftyGamesPerWordListAndMethod) {
    Ranking ranking;
    for (int speed = 1; speed <= 50; ++speed) {
        ranking.Insert(WithSpeed(7, kQwerty, speed));
    }
    ranking.Insert(WithSpeed(7, kDvorak, 1)); // same list, another method
    ranking.Insert(WithSpeed(8, kQwerty, 1)); // another list
    ASSERT_EQ(ranking.GetCount(), 52u);

    // The 51st game of the pair drops the pair's lowest total; the other pairs stay.
    ranking.Insert(WithSpeed(7, kQwerty, 60));
    ASSERT_EQ(ranking.GetCount(), 52u);
    int pairCount = 0;
    int lowest = INT_MAX;
    for (std::size_t i = 0; i < ranking.GetCount(); ++i) {
        const RankingEntry& entry = ranking.GetEntry(i);
        if (entry.wordcrc == 7 && entry.GetInputMethodId() == kQwerty) {
            ++pairCount;
            lowest = std::min(lowest, entry.speed);
        }
        if (i > 0) {
            EXPECT_GE(ranking.GetEntry(i - 1).GetTotal(), entry.GetTotal()) << i;
        }
    }
    EXPECT_EQ(pairCount, 50);
    EXPECT_EQ(lowest, 2);

    // A game worse than all fifty is not kept at all.
    ranking.Insert(WithSpeed(7, kQwerty, 0));
    EXPECT_EQ(ranking.GetCount(), 52u);
}

TEST_F(RankingTest, KeepsRankCountGamesInAll) {
    ASSERT_EQ(g_rankCount.load(), 1000);
    Ranking ranking;
    // 1000 games over 20 word lists, totals 2 x 95 ... 2000 x 95.
    for (int i = 1; i <= 1000; ++i) {
        ranking.Insert(WithSpeed(i % 20, kQwerty, i * 2));
    }
    ASSERT_EQ(ranking.GetCount(), 1000u);

    // Better than the worst: it takes the worst one's place.
    ranking.Insert(WithSpeed(100, kQwerty, 3));
    ASSERT_EQ(ranking.GetCount(), 1000u);
    EXPECT_EQ(ranking.GetEntry(999).speed, 3);
    // Worse than the worst: discarded at once.
    ranking.Insert(WithSpeed(101, kQwerty, 1));
    ASSERT_EQ(ranking.GetCount(), 1000u);
    EXPECT_EQ(ranking.GetEntry(999).speed, 3);

    // A smaller RankCount trims at the next insert.
    g_rankCount = 10;
    ranking.Insert(WithSpeed(102, kQwerty, 5000));
    ASSERT_EQ(ranking.GetCount(), 10u);
    EXPECT_EQ(ranking.GetEntry(0).speed, 5000);
    EXPECT_EQ(ranking.GetEntry(9).speed, 1984);
}

} // namespace
