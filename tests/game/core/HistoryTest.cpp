// The play history: its file, new games and the multi-play table.
#include "game/core/History.h"

#include "common/foundation/file_error.h"
#include "common/version/PellumConst.h"
#include "game/core/PellumConfig.h"
#include "game/core/PlayerRemote.h"
#include "input/InputAutomaton.h"
#include "input/InputCustom.h"
#include "input/InputMethod.h"
#include "input/InputMethodFactory.h"
#include "input/InputMethodManager.h"
#include "platform/Utf8.h"
#include "platform/VirtualClock.h"
#include "tests/game/core/MethodNumbers.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// Two games; the second has a handicap with its tenth, a negative one and Japanese names.
const std::string kTwoGames = "date:2008/01/02 03:04:05\r\n"
                              "name_1:alice\r\n"
                              "inputmethod_1:0\r\n"
                              "handicap_1:1.5\r\n"
                              "level_1:2\r\n"
                              "complete_1:30\r\n"
                              "speed_1:310\r\n"
                              "accuracy_1:97\r\n"
                              "totalpoint_1:30070\r\n"
                              "localplayer_1:true\r\n"
                              "name_2:CPU300\r\n"
                              "inputmethod_2:4\r\n"
                              "handicap_2:0.0\r\n"
                              "level_2:0\r\n"
                              "complete_2:28\r\n"
                              "speed_2:300\r\n"
                              "accuracy_2:100\r\n"
                              "totalpoint_2:28000\r\n"
                              "localplayer_2:false\r\n"
                              "\r\n"
                              "date:2008/12/25 09:30:00\r\n"
                              "name_1:\x82\xD5\x82\xEA\x82\xA2\x82\xE2\x81\x5B\r\n" // ぷれいやー
                              "inputmethod_1:2\r\n"
                              "handicap_1:-0.3\r\n"
                              "level_1:-1\r\n"
                              "complete_1:0\r\n"
                              "speed_1:0\r\n"
                              "accuracy_1:0\r\n"
                              "totalpoint_1:0\r\n"
                              "localplayer_1:false\r\n";

// Fixture for the play history tests. Tests feed text through ReadInto or finished players through
// AddGame, then compare the records, the multi-play table or the text from Written. SetUp must run
// before a method is looked up, because creating the settings object registers the methods. The
// rule and the effective version are shared by the whole process, so a change made in one test has
// to be undone before the next.
class HistoryTest : public ::testing::Test {
protected:
    // The settings object registers the input methods and holds the rule.
    void SetUp() override {
        PellumConfig::GetInstance();
        // AddGame treats the roster differently below version 203, so each test starts from the
        // current version.
        Version().SetEffectiveVersion(Version().GetCurrentVersion());
    }
    void TearDown() override {
        // The players go first: they were given raw pointers to input methods and preferences,
        // which must not disappear under them.
        players_.clear();
        InputAutomaton::DeleteAll();
        // PellumConst is not deleted here, so the 202 set by the ranking test would otherwise stay
        // in force for tests outside this fixture. The rule's winnerMode needs no such reset, as
        // it goes with the settings object.
        Version().SetEffectiveVersion(Version().GetCurrentVersion());
        PellumConfig::DeleteInstance();
    }
    static VersionPellum& Version() { return PellumConst::GetInstance()->GetVersion(); }
    // The tests compare this pointer with the one in a row, which works only while repeated Create
    // calls for one id give the same object.
    static InputMethod* Method(int id) {
        return InputMethodManager::GetInstance()->FindFactory(id)->Create();
    }

    // An exception from Read passes through to the caller; tests of bad data go through
    // ReadFailure instead.
    static void ReadInto(History& history, const std::string& file) {
        std::istringstream in(file);
        history.Read(in);
    }
    static std::string Written(const History& history) {
        std::ostringstream out;
        history.Write(out);
        return out.str();
    }
    // The failure's text of reading `file`, empty when it read.
    static std::string ReadFailure(History& history, const std::string& file) {
        // Only file_error counts as a read failure; another exception type leaves this function
        // and fails the test. The text is converted to UTF-8 so that it can be compared with a
        // narrow literal.
        try {
            ReadInto(history, file);
        } catch (const file_error& e) {
            return ToUtf8(e.what());
        }
        return {};
    }

    // A player with a method; `kaCount` times "ka" typed without a miss in `typingTime` ms and
    // `words` words completed give its speed, accuracy and total.
    Player* NewPlayer(const std::u16string& name, int method = kQwerty) {
        auto player = std::make_unique<PlayerRemote>(clock_);
        player->SetName(name);
        // The fixture owns the preferences and the player gets a bare pointer. Growing the vector
        // moves only the unique_ptrs, so pointers handed out earlier stay valid.
        preferences_.push_back(Method(method)->CreateInputCustom());
        player->SetInputMethod(Method(method), nullptr, preferences_.back().get());
        players_.push_back(std::move(player));
        // The pointer is borrowed: players_ owns the player until TearDown clears it.
        return players_.back().get();
    }
    // The keys are those of a Qwerty player, so a player with another method would not get a
    // faultless run from it. Each "ka" takes two keys: kaCount 50 in 60000 ms is 100 keys in one
    // minute, a speed of 100.
    static void Play(Player& player, int kaCount, int typingTime, int words) {
        player.ResetRound();
        player.SetWord(std::u16string(static_cast<std::size_t>(kaCount), u'か'));
        // The typing time arrives with an empty list of actions and takes effect when they are
        // taken; the codes are then dropped, since the keys go straight to InputKey below.
        player.AddActions({}, typingTime);
        std::vector<KeyCode> codes;
        player.TakeActions(codes);
        for (int i = 0; i < kaCount; ++i) {
            player.InputKey(0x25); // K
            player.InputKey(0x1E); // A
        }
        // The word count is set apart from the typing: the text above is one long word, yet any
        // number of completed words can be credited without changing the speed.
        for (int i = 0; i < words; ++i) {
            player.CompleteWord();
        }
    }

    // Each field has its own expectation, so a failure names the field that differs. Methods are
    // compared by pointer and handicaps exactly, without a tolerance.
    static void ExpectRow(const HistoryPlayerRow& row, const HistoryPlayerRow& expected) {
        EXPECT_EQ(row.name, expected.name);
        EXPECT_EQ(row.inputMethod, expected.inputMethod);
        EXPECT_EQ(row.level, expected.level);
        EXPECT_EQ(row.handicap, expected.handicap);
        EXPECT_EQ(row.complete, expected.complete);
        EXPECT_EQ(row.speed, expected.speed);
        EXPECT_EQ(row.accuracy, expected.accuracy);
        EXPECT_EQ(row.totalpoint, expected.totalpoint);
        EXPECT_EQ(row.localplayer, expected.localplayer);
    }

    static std::vector<std::u16string> RowNames(const GameRecord& record) {
        std::vector<std::u16string> names;
        for (const HistoryPlayerRow& row : record.rows) {
            names.push_back(row.name);
        }
        return names;
    }

    // Every player holds on to this clock, so it is declared before them and destroyed after them.
    // No test advances it; typing time comes from Play.
    platform::VirtualClock clock_;
    std::vector<std::unique_ptr<InputCustom>> preferences_;
    std::vector<std::unique_ptr<Player>> players_;
};

TEST_F(HistoryTest, ReadsAndWritesTheFileExactly) {
    History history;
    ReadInto(history, kTwoGames);
    // The text has no empty line after its second game, so the end of the input must close a game
    // too.
    ASSERT_EQ(history.GetRecordCount(), 2u);

    const GameRecord& first = history.GetRecord(0);
    EXPECT_EQ(first.date, DateTime(2008, 1, 2, 3, 4, 5));
    ASSERT_EQ(first.rows.size(), 2u);
    ExpectRow(first.rows[0], {u"alice", Method(kQwerty), 2, 1.5, 30, 310, 97, 30070, true});
    // The file's number 4 stands for Dvorak.
    EXPECT_EQ(first.rows[1].inputMethod, Method(kDvorak));
    EXPECT_FALSE(first.rows[1].localplayer);

    const GameRecord& second = history.GetRecord(1);
    ASSERT_EQ(second.rows.size(), 1u);
    EXPECT_EQ(second.rows[0].name, u"ぷれいやー");
    // An exact comparison: the text -0.3 has to be read as the same double as the literal.
    EXPECT_EQ(second.rows[0].handicap, -0.3);
    EXPECT_EQ(second.rows[0].level, -1);

    // Byte for byte, so this also covers the order of the keys, the CR LF line ends, a handicap of
    // zero written as "0.0" and the name turned back into Shift-JIS.
    EXPECT_EQ(Written(history), kTwoGames);
}

// Empty lines between and after games, and keys in any order, read the same games.
TEST_F(HistoryTest, ReadsLooselyLaidOutFilesTheSame) {
    // The first CR LF of the match ends the game's last line and the second is the empty line.
    // Adding 2 keeps the line end with the first game; adding 4 starts the second game after the
    // empty line.
    const std::string firstGame = kTwoGames.substr(0, kTwoGames.find("\r\n\r\n") + 2);
    const std::string secondGame = kTwoGames.substr(kTwoGames.find("\r\n\r\n") + 4);
    const std::string layouts[] = {
        firstGame + "\r\n" + secondGame + "\r\n", firstGame + "\r\n\r\n\r\n" + secondGame + "\r\n\r\n",
        "\r\n" + firstGame + "\r\n" + secondGame.substr(0, secondGame.size() - 2), // no last line end
        firstGame + "\n" + secondGame,                                             // LF alone
    };
    for (const std::string& layout : layouts) {
        History history;
        ReadInto(history, layout);
        // Comparing with the strict layout also shows that extra empty lines make no empty games,
        // since those would appear in the output.
        EXPECT_EQ(Written(history), kTwoGames) << layout;
    }

    // Lines in another order; a value holding ":" is kept whole.
    History reordered;
    // The level comes before the name and date, so a row has to be made by whichever of its keys
    // is read first. Only the first colon separates key from value; the date depends on that as
    // well.
    ReadInto(reordered, "level_1:4\r\nname_1:a:b\r\ndate:2008/01/02 03:04:05\r\ninputmethod_1:1\r\n");
    ASSERT_EQ(reordered.GetRecordCount(), 1u);
    const GameRecord& record = reordered.GetRecord(0);
    EXPECT_EQ(record.date, DateTime(2008, 1, 2, 3, 4, 5));
    ASSERT_EQ(record.rows.size(), 1u);
    EXPECT_EQ(record.rows[0].name, u"a:b");
    EXPECT_EQ(record.rows[0].level, 4);
    EXPECT_EQ(record.rows[0].inputMethod, Method(kJISKana));
}

TEST_F(HistoryTest, HigherPlayerNumberMakesEmptyRowsBeforeIt) {
    History history;
    // Only player 3 has lines, so rows 1 and 2 exist merely to keep the row's position equal to
    // its player number.
    ReadInto(history, "date:2008/01/02 03:04:05\r\nname_3:c\r\ninputmethod_3:0\r\n");
    ASSERT_EQ(history.GetRecordCount(), 1u);
    const GameRecord& record = history.GetRecord(0);
    ASSERT_EQ(record.rows.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(record.rows[i].name, u"");
        EXPECT_EQ(record.rows[i].inputMethod, nullptr);
        EXPECT_EQ(record.rows[i].handicap, 0.0);
        EXPECT_EQ(record.rows[i].totalpoint, 0);
        EXPECT_FALSE(record.rows[i].localplayer);
    }
    EXPECT_EQ(record.rows[2].name, u"c");

    // Rows without a method are written without one, so the file reads back the same.
    const std::string written = Written(history);
    // A row with a null method must leave the line out, because reading accepts only the numbers
    // of known methods.
    EXPECT_EQ(written.find("inputmethod_1:"), std::string::npos);
    EXPECT_NE(written.find("inputmethod_3:0\r\n"), std::string::npos);
    History again;
    ReadInto(again, written);
    EXPECT_EQ(Written(again), written);
}

TEST_F(HistoryTest, MalformedDataEndsReadingKeepingTheGamesBefore) {
    // One complete game and its empty line, so that the bad line falls into a second game.
    const std::string before = "date:2008/01/02 03:04:05\r\nname_1:a\r\n\r\n";
    const struct {
        const char* name;
        std::string line;
    } cases[] = {
        {"line without a colon", "name_1 a"},
        {"key without an underscore", "name:a"},
        {"key with nothing after the underscore", "name_:a"},
        {"player number 0", "name_0:a"},
        {"negative player number", "name_-1:a"},
        {"player number too high", "name_17:a"},
        {"huge player number", "name_2147483647:a"},
        {"unknown input method", "inputmethod_1:5"},
        {"negative input method", "inputmethod_1:-1"},
        {"bytes that are not Shift-JIS", "name_1:\x82"},
    };
    // The huge number is the largest 32-bit int: the limit has to be checked before rows are made
    // for it. In the last case 0x82 is the first byte of a two-byte character whose second byte is
    // absent.
    for (const auto& c : cases) {
        History history;
        EXPECT_EQ(ReadFailure(history, before + c.line + "\r\nname_2:b\r\n"), "履歴データが不正です。")
            << c.name;
        // The first game stays, and so does the game that the bad line was in.
        EXPECT_EQ(history.GetRecordCount(), 2u) << c.name;
    }
    // The highest player number a game may have reads.
    History sixteen;
    EXPECT_EQ(ReadFailure(sixteen, "name_16:p\r\n"), "");
    // One line for player 16 makes all sixteen rows, fifteen of them empty.
    EXPECT_EQ(sixteen.GetRecord(0).rows.size(), 16u);
    // Unknown field names are ignored.
    History unknown;
    EXPECT_EQ(ReadFailure(unknown, "colour_1:red\r\n"), "");
    // The field is ignored but its player number is not: the row for player 1 is still made.
    EXPECT_EQ(unknown.GetRecord(0).rows.size(), 1u);
}

TEST_F(HistoryTest, NamesCannotBreakTheFile) {
    // The first name carries text that would read as a second player and another date if its line
    // breaks reached the file. The face is two UTF-16 units that Shift-JIS cannot hold.
    std::vector<Player*> roster = {NewPlayer(u"line\r\nname_2:intruder\ndate:1999/01/01 00:00:00"),
                                   NewPlayer(u"smile\U0001F600"), NewPlayer(u"cr\r")};
    History history;
    history.AddGame(roster, roster[0]);
    History read;
    ReadInto(read, Written(history));
    ASSERT_EQ(read.GetRecordCount(), 1u);
    // Each CR or LF becomes one space, so CR LF gives two, and each unit of the face becomes a
    // question mark. Nobody has played, so the rows keep the roster order.
    EXPECT_EQ(
        RowNames(read.GetRecord(0)),
        (std::vector<std::u16string>{u"line  name_2:intruder date:1999/01/01 00:00:00", u"smile??", u"cr "}));
    EXPECT_EQ(read.GetRecord(0).date, history.GetRecord(0).date);
}

TEST_F(HistoryTest, AddGameRanksRowsByTheWinnerMode) {
    Player* slow = NewPlayer(u"slow");
    Player* fast = NewPlayer(u"fast");
    Player* local = NewPlayer(u"local");
    // Local types twice as fast as slow but completes half the words, which brings both to the
    // same total.
    Play(*slow, 50, 60000, 30);   // 100 keys a minute: total 10000
    Play(*fast, 150, 60000, 30);  // 300: total 30000
    Play(*local, 100, 60000, 15); // 200, 15 words: total 10000
    // The points run against the totals: by points the order is slow, local, fast, and by total it
    // is fast, slow, local. Each winner mode therefore gives a result the other cannot.
    slow->SetPoint(500);
    fast->SetPoint(100);
    local->SetPoint(300);
    local->SetLevel(3);
    local->SetHandicap(1.5);
    ASSERT_EQ(fast->GetTotalPoint(), 30000);
    ASSERT_EQ(local->GetTotalPoint(), 10000);

    History history;
    std::vector<Player*> roster = {slow, fast, local};
    PellumConfig::GetInstance()->rule.winnerMode = 0;
    history.AddGame(roster, local);
    // By total point; slow and local tie and keep their roster order.
    EXPECT_EQ(RowNames(history.GetRecord(0)), (std::vector<std::u16string>{u"fast", u"slow", u"local"}));
    EXPECT_EQ(roster, (std::vector<Player*>{slow, fast, local})); // version 203 keeps the roster

    PellumConfig::GetInstance()->rule.winnerMode = 1;
    history.AddGame(roster, local);
    EXPECT_EQ(RowNames(history.GetRecord(1)), (std::vector<std::u16string>{u"slow", u"local", u"fast"}));

    // The row holds the player's own figures whichever mode ranked it: 200 keys a minute, no miss,
    // 15 words and a total of 10000, though the points decided its place.
    ExpectRow(history.GetRecord(1).rows[1], {u"local", Method(kQwerty), 3, 1.5, 15, 200, 100, 10000, true});
    EXPECT_FALSE(history.GetRecord(1).rows[0].localplayer);
    // AddGame is given no date and stamps the game itself, so only a lower bound can be checked.
    EXPECT_GE(history.GetRecord(1).date.year, 2024);

    // Below version 203 the roster itself takes the new order.
    Version().SetEffectiveVersion(202);
    // Winner mode 1 is still set, so the roster is reordered by points.
    history.AddGame(roster, local);
    EXPECT_EQ(roster, (std::vector<Player*>{slow, local, fast}));
}

TEST_F(HistoryTest, MultiPlayTableCountsWinsAndLossesPerOpponentAndMethod) {
    // Writes one player's lines for a game. The row number is also the rank, so rows below the
    // local one were beaten and rows above it won. Date and scores are left out, as the table
    // needs neither.
    auto row = [](int n, const std::string& name, int method, int level, bool local) {
        const std::string k = std::to_string(n);
        return "name_" + k + ":" + name + "\r\ninputmethod_" + k + ":" + std::to_string(method) +
               "\r\nlevel_" + k + ":" + std::to_string(level) + "\r\nlocalplayer_" + k + ":" +
               (local ? "true" : "false") + "\r\n";
    };
    const std::string file =
        // Won against bob and carol.
        row(1, "me", kQwerty, 0, true) + row(2, "bob", kQwerty, 3, false) +
        row(3, "carol", kJISKana, 1, false) + "\r\n" +
        // Lost against both.
        row(1, "bob", kQwerty, 5, false) + row(2, "carol", kJISKana, 2, false) +
        row(3, "me", kQwerty, 0, true) + "\r\n" +
        // Played with another method: left out.
        row(1, "me", kJISKana, 0, true) + row(2, "bob", kQwerty, 9, false) + "\r\n" +
        // No local row: a loss against dave.
        row(1, "dave", kQwerty, 1, false) + "\r\n" +
        // The same name with another method is another opponent; an empty row is nobody.
        row(1, "me", kQwerty, 0, true) + row(2, "bob", kDvorak, 4, false) + "name_4:\r\n";
    // With a local player on Qwerty, the first, second, fourth and fifth games count.
    History history;
    ReadInto(history, file);

    Player* me = NewPlayer(u"me");
    Player* carol = NewPlayer(u"carol", kJISKana);
    Player* stranger = NewPlayer(u"stranger");
    // Counts that no game here could produce, so that an overwrite would show.
    stranger->SetWin(7);
    stranger->SetLose(8);
    const std::vector<Player*> roster = {me, carol, stranger};
    // Besides the table, this sets the win and loss counts of roster players who have a row in it.
    history.BuildMultiPlayTable(roster, me);

    const struct {
        const char16_t* name;
        int method, wins, losses;
        double ratio;
        int level;
    } expected[] = {
        {u"bob", kQwerty, 1, 1, 0.5, 5},
        {u"bob", kDvorak, 1, 0, 1.0, 4},
        {u"carol", kJISKana, 1, 1, 0.5, 2},
        {u"dave", kQwerty, 0, 1, 0.0, 1},
    };
    const std::vector<MultiPlayRow>& table = history.GetMultiPlayTable();
    // Stops the test on a wrong size, because the loop indexes expected by the table's rows. The
    // rows come by name and then by method, not in the order the opponents were met. Bob's level
    // on Qwerty is 5, as the 9 belongs to the game left out.
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].name, expected[i].name) << i;
        EXPECT_EQ(table[i].inputMethod, Method(expected[i].method)) << i;
        EXPECT_EQ(table[i].wins, expected[i].wins) << i;
        EXPECT_EQ(table[i].losses, expected[i].losses) << i;
        EXPECT_EQ(table[i].winRatio, expected[i].ratio) << i;
        EXPECT_EQ(table[i].level, expected[i].level) << i;
    }
    EXPECT_EQ(carol->GetWin(), 1);
    EXPECT_EQ(carol->GetLose(), 1);
    EXPECT_EQ(stranger->GetWin(), 7); // no row: the counts stay
    EXPECT_EQ(stranger->GetLose(), 8);

    // Rebuilding starts from nothing; with another local method other games count.
    me->SetInputMethod(Method(kJISKana), nullptr, nullptr);
    history.BuildMultiPlayTable(roster, me);
    // Only the third game has a local row with this method, which gives the win against bob. The
    // game without a local row has no method to compare and counts again as the loss against dave.
    ASSERT_EQ(history.GetMultiPlayTable().size(), 2u);
    EXPECT_EQ(history.GetMultiPlayTable()[0].name, u"bob");
    EXPECT_EQ(history.GetMultiPlayTable()[0].wins, 1);
    EXPECT_EQ(history.GetMultiPlayTable()[1].name, u"dave");
}

} // namespace
