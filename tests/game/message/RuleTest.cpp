// The scoring rule: integer vectors both ways, their length, and the description text.
#include "game/message/Rule.h"

#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks Rule in three forms: its fields, the integer vector it is sent as, and the text shown to
// players. MakeRule fills the fields the vector carries and leaves targetScore at its default, so
// a test that needs another target sets it afterwards. The tables then compare ToIntVector,
// FromIntVector and GetDescription with results written out by hand. The vector has no fixed
// layout: a mode or the partial-points flag can be missing, so writer and reader must agree on
// when each is there.
Rule MakeRule(int winner, int perWord, bool partial, int penalty, int bonus, std::array<int, 4> places) {
    Rule rule;
    rule.winnerMode = winner;
    rule.perWordMode = perWord;
    rule.partialPoints = partial;
    rule.missPenalty = penalty;
    rule.noMissBonus = bonus;
    rule.placePoints = places;
    return rule;
}

// The full order is winner mode, per-word mode, partial points, miss penalty, no-miss bonus and
// four place points, nine values in all. Partial points go only with per-word mode 0, so mode 1
// gives eight values. With modes 2 and 7 both modes and the flag drop out, which leaves six.
TEST(Rule, IntegerVectorsAndTheirLength) {
    struct Case {
        const char* name;
        Rule rule;
        std::vector<int> vector;
    };
    const Case cases[] = {
        {"defaults", Rule(), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"match points, everybody completes",
         MakeRule(1, 1, false, 5, 50, {100, 50, 20, 10}),
         {1, 1, 5, 50, 100, 50, 20, 10}},
        {"partial points", MakeRule(0, 0, true, 3, 0, {100, 0, 0, 0}), {0, 0, 1, 3, 0, 100, 0, 0, 0}},
        {"partial points are not sent with per-word mode 1",
         MakeRule(0, 1, true, 0, 0, {}),
         {0, 1, 0, 0, 0, 0, 0, 0}},
        {"modes outside 0 and 1 are left out", MakeRule(2, 7, false, 1, 2, {3, 4, 5, 6}), {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> out = {99}; // appended to, never cleared
        c.rule.ToIntVector(out);
        std::vector<int> expected = {99};
        expected.insert(expected.end(), c.vector.begin(), c.vector.end());
        EXPECT_EQ(out, expected);
        // The count is worked out apart from the vector, so both must follow the same rules about
        // what is left out.
        EXPECT_EQ(c.rule.GetIntVectorCount(), static_cast<int>(c.vector.size()));
    }
}

// Reading mirrors writing, but a value that is absent leaves the field as it was. In {5, 6, 7, 8,
// 9, 10} the 5 fits neither mode, so both stay 1, no flag is expected, and 5 becomes the penalty,
// 6 the bonus and 7 to 10 the place points.
TEST(Rule, ReadingAVectorBack) {
    struct Case {
        const char* name;
        std::vector<int> vector;
        Rule expected; // read into a rule that starts from `start` below
    };
    // The nines and the true flag appear in the results wherever a field was not read: {0, 1, 5}
    // sets both modes and the penalty, and the bonus and places stay 9.
    Rule start = MakeRule(1, 1, true, 9, 9, {9, 9, 9, 9});
    start.targetScore = 5000;
    auto from = [&start](int winner, int perWord, bool partial, int penalty, int bonus,
                         std::array<int, 4> places) {
        Rule rule = MakeRule(winner, perWord, partial, penalty, bonus, places);
        rule.targetScore = start.targetScore; // the vector never carries the target
        return rule;
    };
    const Case cases[] = {
        {"eight values", {1, 1, 5, 50, 100, 50, 20, 10}, from(1, 1, true, 5, 50, {100, 50, 20, 10})},
        {"nine values", {0, 0, 1, 3, 4, 10, 20, 30, 40}, from(0, 0, true, 3, 4, {10, 20, 30, 40})},
        {"partial points only for the value 1",
         {0, 0, 2, 3, 4, 10, 20, 30, 40},
         from(0, 0, false, 3, 4, {10, 20, 30, 40})},
        {"a first value other than 0 and 1 keeps the winner mode",
         {5, 6, 7, 8, 9, 10},
         from(1, 1, true, 5, 6, {7, 8, 9, 10})},
        {"a vector that ends early leaves the rest", {0, 1, 5}, from(0, 1, true, 5, 9, {9, 9, 9, 9})},
        {"an empty vector changes nothing", {}, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, since FromIntVector keeps old values and one row would
        // otherwise leak into the next.
        Rule rule = start;
        rule.FromIntVector(c.vector);
        EXPECT_EQ(rule, c.expected);
    }
    // A round trip keeps every field the vector carries.
    const Rule sent = MakeRule(1, 0, true, 7, 30, {100, 60, 30, 10});
    std::vector<int> vector;
    sent.ToIntVector(vector);
    // Starts from the defaults, which differ from `sent` in every carried field but the per-word
    // mode, so a value lost on the way shows.
    Rule received;
    received.FromIntVector(vector);
    // The target has to be copied by hand before the two rules are compared whole.
    received.targetScore = sent.targetScore;
    EXPECT_EQ(received, sent);
}

TEST(Rule, Description) {
    // The shared end of the rows whose place points are all zero.
    const std::u16string places0 = u"順位ごとの点数\r\n1着[0]\r\n2着[0]\r\n3着[0]\r\n4着[0]\r\n";
    struct Case {
        const char* name;
        Rule rule;
        std::u16string text;
    };
    Rule custom = MakeRule(1, 1, false, 5, 50, {100, 50, 20, 10});
    custom.targetScore = 1200;
    const Case cases[] = {
        {"defaults", Rule(),
         u"ゲームの終了条件\r\n[得点が3000点に達する]\r\n勝敗の決定方法\r\n[トータルポイント]\r\n"
         u"1ワードごとの勝敗の決定方法\r\n[誰かが打ち切った時点で終了]\r\n"
         u"ミス入力時に減らされる得点\r\n[0]\r\nノーミスボーナス\r\n[0]\r\n" +
             places0},
        {"partial points go right after the per-word mode", MakeRule(0, 0, true, 0, 0, {}),
         u"ゲームの終了条件\r\n[得点が3000点に達する]\r\n勝敗の決定方法\r\n[トータルポイント]\r\n"
         u"1ワードごとの勝敗の決定方法\r\n[誰かが打ち切った時点で終了（打ち切った割合に応じて点数を与える）]"
         u"\r\n"
         u"ミス入力時に減らされる得点\r\n[0]\r\nノーミスボーナス\r\n[0]\r\n" +
             places0},
        {"match points, everybody completes, custom points", custom,
         u"ゲームの終了条件\r\n[得点が1200点に達する]\r\n勝敗の決定方法\r\n[対戦用点数]\r\n"
         u"1ワードごとの勝敗の決定方法\r\n[全員が打ち切るまで待つ]\r\n"
         u"ミス入力時に減らされる得点\r\n[5]\r\nノーミスボーナス\r\n[50]\r\n"
         u"順位ごとの点数\r\n1着[100]\r\n2着[50]\r\n3着[20]\r\n4着[10]\r\n"},
        {"unknown modes show empty brackets", MakeRule(3, 3, true, -1, 0, {}),
         u"ゲームの終了条件\r\n[得点が3000点に達する]\r\n勝敗の決定方法\r\n[]\r\n"
         u"1ワードごとの勝敗の決定方法\r\n[]\r\n"
         u"ミス入力時に減らされる得点\r\n[-1]\r\nノーミスボーナス\r\n[0]\r\n" +
             places0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUtf8(c.rule.GetDescription()), ToUtf8(c.text));
    }
    // Fifteen lines, each ended by CR LF.
    const std::u16string text = Rule().GetDescription();
    // Five headings with one bracketed value each make ten lines; the place heading and its four
    // places make the other five.
    int lines = 0;
    // Searching on from at + 2 steps over the pair just found; from `at` the loop would find the
    // same one forever.
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, 15);
    // The loop counts line ends, so text after the last one would go unnoticed without this check.
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
}

TEST(Rule, PlacePointsOutsideTheFourPlacesAreZero) {
    const Rule rule = MakeRule(0, 0, false, 0, 0, {100, 50, 20, 10});
    EXPECT_EQ(rule.GetPlacePoints(0), 100);
    EXPECT_EQ(rule.GetPlacePoints(3), 10);
    EXPECT_EQ(rule.GetPlacePoints(4), 0);
    EXPECT_EQ(rule.GetPlacePoints(-1), 0);
}

} // namespace
