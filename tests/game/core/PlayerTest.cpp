// The player: handicap and start delay, the word and its keys, key frames and typing time, derived results.
#include "game/core/GameStateNotStart.h"
#include "game/core/PlayerRemote.h"
#include "game/message/GameMessage.h"
#include "input/InputMethodJISKana.h"
#include "input/InputMethodNICOLA.h"
#include "input/InputMethodQwerty.h"
#include "input/RomanCustom.h"
#include "platform/Utf8.h"
#include "platform/VirtualClock.h"

#include "PlayerTestSupport.h"
#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using players::RunFrame;
using players::StateOf;
using typing::Keys;
using typing::Layout;

// Exercises a PlayerRemote through its public calls. The fixture gives each test a fresh player
// with a Qwerty method and its own spelling preferences. Keys reach the word either directly
// through InputKey, or as frames queued with AddActions and run with RunFrame, which adds the
// frame's typing time before its keys are applied. The tests then read back the guide, the
// counters and the results derived from them. Several tests walk a table with one player, so a row
// may start from what the row before it left, and the order of such rows matters.
class PlayerTest : public players::NodesFixture {
protected:
    void SetUp() override { player.SetInputMethod(&qwerty, nullptr, &preferences); }

    // Queues `typed` (Qwerty letters) as one frame reported with `typingTime` and runs it.
    void Type(const std::u16string& typed, int typingTime) {
        // RunFrame takes the oldest queued frame, so the queue must be empty here; with a frame
        // already waiting, that one would run and these keys would stay queued.
        player.AddActions(Keys(Layout::Qwerty, typed), typingTime);
        RunFrame(player);
    }

    // Members are built in declaration order and destroyed in reverse. The player is constructed
    // from the clock and is given pointers to the method and preferences, so it has to stay last.
    platform::VirtualClock clock;
    InputMethodQwerty qwerty;
    RomanCustom preferences;
    PlayerRemote player{clock};
};

TEST_F(PlayerTest, StartsBeforeTheRoundWithoutAWord) {
    EXPECT_EQ(player.GetState(), GameStateNotStart::GetInstance());
    EXPECT_FALSE(player.HasActions());
    // Starting from -1 shows that GetGuide writes the cursor even when there is no guide to
    // return.
    int cursor = -1;
    EXPECT_EQ(player.GetGuide(cursor), u"");
    EXPECT_EQ(cursor, 0);
    EXPECT_FALSE(player.IsWordComplete());
}

// The value is cut toward zero to whole tenths, not rounded: 1.27 gives 12 tenths and reads back
// as 1.2, and -0.35 gives -3 tenths, not -4.
TEST_F(PlayerTest, HandicapKeepsTenthsWithinNineEitherWay) {
    struct Case {
        double given;
        double kept;
        int tenths;
    };
    // In C++, converting a double to an int that cannot hold it is undefined, so infinities and
    // huge values must be bounded first. NaN compares false with both bounds and needs its own
    // answer, which is 0.
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1.27, 1.2, 12},
        {-0.35, -0.3, -3},
        {1.5, 1.5, 15},
        {-3.0, -3.0, -30},
        {9.0, 9.0, 90},
        {9.09, 9.0, 90},
        {-9.99, -9.0, -90},
        // From a peer or a file: held to the range before it becomes an integer anywhere.
        {12.0, 9.0, 90},
        {-1e300, -9.0, -90},
        {inf, 9.0, 90},
        {-inf, -9.0, -90},
        {std::nan(""), 0.0, 0},
    };
    for (const Case& c : cases) {
        player.SetHandicap(c.given);
        EXPECT_DOUBLE_EQ(player.GetHandicap(), c.kept) << c.given;
        EXPECT_EQ(player.GetHandicapTenths(), c.tenths) << c.given;
    }
}

// The delay is handicap x 20 x guide length + 500, never below 0. For example, -0.1 x 20 x 10 +
// 500 = 480, and 9.0 x 20 x 10 + 500 = 2300. At handicap 0 the length drops out, so lengths 12 and
// 2 both give 500.
TEST_F(PlayerTest, StartDelayFromHandicapAndGuideLength) {
    struct Case {
        double handicap;
        std::u16string reading;
        int guideLength;
        int delay;
    };
    const Case cases[] = {
        {-3.0, u"かきくけこ", 10, 0},    // 500 - 600 is negative
        {1.5, u"かきくけこさ", 12, 860}, // 1.5 x 20 x 12 + 500
        {0.0, u"かきくけこさ", 12, 500}, {0.0, u"ん", 2, 500},
        {-0.1, u"かきくけこ", 10, 480},  {-2.5, u"かきくけこ", 10, 0}, // exactly 0
        {9.0, u"かきくけこ", 10, 2300},
    };
    for (const Case& c : cases) {
        player.SetHandicap(c.handicap);
        player.SetWord(c.reading);
        EXPECT_EQ(player.GetGuideLength(), c.guideLength) << c.handicap;
        EXPECT_EQ(player.GetStartDelay(), c.delay) << c.handicap;
    }
}

// The start delay is built from this length, so a learned spelling must not alter it. At handicap
// 1.5 the two letters of "si" give 560, while counting the three of "shi" would give 590.
TEST_F(PlayerTest, GuideLengthIsTheDefaultSpellingWhateverThePreferences) {
    // The player prefers "shi"; the length still counts the default guide "si".
    preferences.Learn(typing::Rules({2}));
    player.SetWord(u"し");
    EXPECT_EQ(player.GetGuideLength(), 2);
    int cursor = -1;
    EXPECT_EQ(player.GetGuide(cursor), u"shi");
}

TEST_F(PlayerTest, KeysCountOnlyWhileTheWordIsOpen) {
    player.SetWord(u"かき");
    EXPECT_EQ(player.GetWordsStarted(), 1);
    EXPECT_TRUE(player.IsCleanWord());
    struct Step {
        std::u16string key;
        bool accepted;
        int good;
        int missed;
        // Set by a rejected key and cleared by the next accepted one, unlike the clean flag, which
        // stays false until another word is set.
        bool missedFlag;
        bool clean;
        bool complete;
        int cursor;
    };
    const Step steps[] = {
        {u"k", true, 1, 0, false, true, false, 1},
        {u"x", false, 1, 1, true, false, false, 1},
        {u"a", true, 2, 1, false, false, false, 2},
        {u"k", true, 3, 1, false, false, false, 3},
        {u"i", true, 4, 1, false, false, true, 4},
        // The word is complete: a key is neither good nor missed.
        {u"z", false, 4, 1, false, false, true, 4},
    };
    for (const Step& s : steps) {
        // The result says whether the key advanced the word. A rejected key leaves the cursor
        // where it was, so typing resumes at the same letter.
        EXPECT_EQ(player.InputKey(Keys(Layout::Qwerty, s.key)[0]), s.accepted) << ToUtf8(s.key);
        EXPECT_EQ(player.GetGoodKeys(), s.good);
        EXPECT_EQ(player.GetMissKeys(), s.missed);
        EXPECT_EQ(player.IsMissed(), s.missedFlag);
        EXPECT_EQ(player.IsCleanWord(), s.clean);
        EXPECT_EQ(player.IsWordComplete(), s.complete);
        int cursor = -1;
        EXPECT_EQ(player.GetGuide(cursor), u"kaki");
        EXPECT_EQ(cursor, s.cursor);
    }
    // The empty word of a word change: no word, a clean slate, not counted as started.
    player.SetWord(u"");
    // With no word the key is refused but not counted as a miss: the miss total below is still the
    // 1 from the earlier "x".
    EXPECT_FALSE(player.InputKey(Keys(Layout::Qwerty, u"k")[0]));
    EXPECT_FALSE(player.IsWordComplete());
    EXPECT_TRUE(player.IsCleanWord());
    EXPECT_EQ(player.GetWordsStarted(), 1);
    EXPECT_EQ(player.GetMissKeys(), 1);
}

TEST_F(PlayerTest, AcceptedKeysTeachThePreferences) {
    player.SetWord(u"しゃ");
    int cursor = 0;
    EXPECT_EQ(player.GetGuide(cursor), u"sya");
    // The word is still unfinished after these two keys, yet the guide has already switched to
    // "sha". The choice then carries over to a different word, where the guide starts as "shi".
    Type(u"sh", 0);
    EXPECT_EQ(player.GetGuide(cursor), u"sha");
    EXPECT_EQ(cursor, 2);
    player.SetWord(u"し");
    EXPECT_EQ(player.GetGuide(cursor), u"shi");
}

TEST_F(PlayerTest, FramesAreTakenOldestFirstAndCounted) {
    player.AddActions({30, 31}, 0);
    player.AddActions({}, 0);
    player.AddActions({32}, 0);
    // The 99 stands for codes the caller already holds: TakeActions appends to the list and does
    // not replace it.
    std::vector<KeyCode> taken = {99};
    const std::vector<std::vector<KeyCode>> expected = {{99, 30, 31}, {99, 30, 31}, {99, 30, 31, 32}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A queued frame without keys still counts as an action: on the second pass the list does
        // not grow, but the frame number does.
        EXPECT_TRUE(player.HasActions());
        player.TakeActions(taken);
        EXPECT_EQ(taken, expected[i]);
        EXPECT_EQ(player.GetFrame(), static_cast<int>(i) + 1);
    }
    // An empty queue leaves the caller's list and the count alone.
    EXPECT_FALSE(player.HasActions());
    player.TakeActions(taken);
    EXPECT_EQ(taken, expected.back());
    EXPECT_EQ(player.GetFrame(), 3);

    player.AddActions({1}, 0);
    player.AddActions({2}, 0);
    // Dropped frames are not counted as taken, so the frame number stays at 3.
    player.ClearActions();
    EXPECT_FALSE(player.HasActions());
    EXPECT_EQ(player.GetFrame(), 3);
}

TEST_F(PlayerTest, TypingTimeCountsTheFramesThatTypeTheWord) {
    // Each frame reports the typing time its sender measured; the time is added when the frame
    // is taken, judged on the word and state before the frame's keys are applied.
    player.SetState(StateOf(GameStateKind::Game));
    struct Frame {
        const char* what;
        std::u16string typed;
        int typingTime;
        bool esc;
        int total; // typing time after the frame
    };
    // The completing frame counts because the word was still open when it was taken: 100 + 40 =
    // 140. The Esc frame counts because RunFrame retires the player after the keys: 200 + 30 =
    // 230. The last frame adds nothing although its word is unfinished, since the player is
    // already retired.
    const Frame frames[] = {
        {"before the word", u"", 70, false, 0},
        {"first keys", u"ka", 100, false, 100},
        {"the frame that completes the word", u"ki", 40, false, 140},
        {"after completion", u"", -25, false, 140},
        {"next word, a key", u"ku", 60, false, 200},
        {"the Esc frame", u"k", 30, true, 230},
        {"while retired", u"u", 500, false, 230},
    };
    for (const Frame& f : frames) {
        // The labels also choose when a word is set, just before its frame is queued, so renaming
        // one of these two rows without changing this test would leave the player without the
        // expected word.
        if (std::string(f.what) == "first keys") {
            player.SetWord(u"かき");
        } else if (std::string(f.what) == "next word, a key") {
            player.SetWord(u"くけ");
        }
        std::vector<KeyCode> keys = Keys(Layout::Qwerty, f.typed);
        if (f.esc) {
            keys.push_back(players::kEsc);
        }
        player.AddActions(keys, f.typingTime);
        RunFrame(player);
        EXPECT_EQ(player.GetTypingTime(), f.total) << f.what;
    }
    EXPECT_TRUE(player.IsRetired());
}

TEST_F(PlayerTest, EveryMachineAddsTheSameTypingTimeWhenFramesArriveAtDifferentTimes) {
    // Two machines' copies of one player get the same frames. One has every frame queued before
    // it takes the first (a burst arrived); the other gets each frame just before taking it. The
    // frame after the completing one is already queued on the first machine while the word is
    // still open; it must not count there either.
    InputMethodQwerty method;
    // Separate preferences keep what one copy learns from reaching the other.
    RomanCustom otherPreferences;
    PlayerRemote early(clock);
    PlayerRemote late(clock);
    early.SetInputMethod(&method, nullptr, &preferences);
    late.SetInputMethod(&method, nullptr, &otherPreferences);
    const std::vector<std::pair<std::u16string, int>> frames = {
        {u"ka", 120}, {u"ki", 90}, {u"", 35}, {u"", 16}};
    for (Player* p : {&early, &late}) {
        p->SetState(StateOf(GameStateKind::Game));
        p->SetWord(u"かき");
    }
    // The early copy holds all four frames before it takes one. Judging the time on arrival would
    // count 35 and 16 as well and give 261 in place of 120 + 90 = 210.
    for (const auto& [typed, time] : frames) {
        early.AddActions(Keys(Layout::Qwerty, typed), time);
    }
    for (const auto& [typed, time] : frames) {
        late.AddActions(Keys(Layout::Qwerty, typed), time);
        RunFrame(late);
        RunFrame(early);
    }
    EXPECT_EQ(early.GetTypingTime(), 210);
    EXPECT_EQ(late.GetTypingTime(), 210);
    EXPECT_EQ(early.GetSpeed(), late.GetSpeed());
    EXPECT_EQ(early.GetSpeed(), 4 * 60000 / 210);
}

// The sum stops at the int limits instead of overflowing. The second max leaves the total at max;
// the first min brings it to -1, the next stops it at min, and the last keeps it there. The word
// stays open throughout, so each frame counts.
TEST_F(PlayerTest, TypingTimeFromHostileFramesStaysAnInt) {
    player.SetWord(u"かき");
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    player.AddActions({}, max);
    player.AddActions({}, max);
    RunFrame(player);
    RunFrame(player);
    EXPECT_EQ(player.GetTypingTime(), max);
    player.AddActions({}, min);
    player.AddActions({}, min);
    player.AddActions({}, min);
    RunFrame(player);
    RunFrame(player);
    RunFrame(player);
    EXPECT_EQ(player.GetTypingTime(), min);
    EXPECT_EQ(player.GetSpeed(), 0); // no good keys
}

TEST_F(PlayerTest, SpeedAccuracyAndTotalWithTheMethodsFactor) {
    InputMethodJISKana jisKana;
    platform::VirtualClock nicolaClock;
    InputMethodNICOLA nicola(nicolaClock);
    struct Case {
        InputMethod* method;
        int words;
        int total;
    };
    // The total is speed x accuracy x words / 30, with words capped at 30, so 45 words score the
    // same as 30. The division is cut to an integer before the method's factor applies: 1.5 x
    // 18366 = 27549, where the uncut 18366.67 would give 27550.
    const Case cases[] = {
        {&qwerty, 29, 18366},  // 200 x 95 x 29 / 30 = 18366 (integer division)
        {&jisKana, 29, 27549}, // 1.5 x 18366
        {&nicola, 29, 31222},  // 1.7 x 18366, truncated
        {&qwerty, 30, 19000},  {&jisKana, 30, 28500}, {&nicola, 30, 32300},
        {&qwerty, 45, 19000},  {&qwerty, 1, 633},     {&qwerty, 0, 0},
    };
    for (const Case& c : cases) {
        // 190 good keys and 10 misses in 57000 ms: 200 keys a minute at 95 percent.
        player.ResetRound();
        // The previous row may have left another method in place, and the romaji keys below need
        // Qwerty.
        player.SetInputMethod(&qwerty, nullptr, &preferences);
        player.SetWord(std::u16string(95, u'か'));
        // The time is given in one frame without keys, which must be taken while the word is open
        // or it would not count.
        player.AddActions({}, 57000);
        RunFrame(player);
        // The misses come before the good keys because the 95 kana, two keys each, complete the
        // word, and a completed word counts no more misses.
        for (int i = 0; i < 10; ++i) {
            player.InputKey(0x3B);
        }
        for (int i = 0; i < 95; ++i) {
            Type(u"ka", 0);
        }
        // Typing the word to its end does not raise the completed count by itself; the row with 0
        // words still totals 0.
        for (int i = 0; i < c.words; ++i) {
            player.CompleteWord();
        }
        // The counters stay when the method changes; the factor is the new method's.
        player.SetInputMethod(c.method, nullptr, nullptr);
        EXPECT_EQ(player.GetSpeed(), 200);
        EXPECT_EQ(player.GetAccuracy(), 95);
        EXPECT_EQ(player.GetTotalPoint(), c.total) << c.method->GetId() << " " << c.words;
    }
}

TEST_F(PlayerTest, DerivedValuesWithoutTimeOrKeys) {
    player.SetWord(u"かき");
    Type(u"ka", 0);
    EXPECT_EQ(player.GetSpeed(), 0); // no typing time
    EXPECT_EQ(player.GetAccuracy(), 100);
    player.ResetRound();
    EXPECT_EQ(player.GetAccuracy(), 0); // no keys
    EXPECT_EQ(player.GetTotalPoint(), 0);

    struct Case {
        int wins;
        int losses;
        double ratio;
    };
    // The ratio is the percentage of wins among games played, 1 of 4 giving 25, and 0 when no game
    // was played.
    for (const Case& c : {Case{0, 0, 0.0}, Case{1, 3, 25.0}, Case{2, 1, 200.0 / 3}, Case{5, 0, 100.0}}) {
        player.SetWin(c.wins);
        player.SetLose(c.losses);
        EXPECT_DOUBLE_EQ(player.GetWinRatio(), c.ratio);
    }
}

TEST_F(PlayerTest, StatesSetAndClearRetiredAndPlaying) {
    struct Case {
        GameStateKind enter;
        bool retired;
        bool playing;
    };
    // In order: each step starts from the flags the previous one left.
    const Case steps[] = {
        {GameStateKind::Count, false, false}, {GameStateKind::Game, false, true},
        {GameStateKind::Retire, true, true},  {GameStateKind::WaitWord, true, true},
        {GameStateKind::Result, true, true},  {GameStateKind::Title, false, false},
        {GameStateKind::Game, false, true},   {GameStateKind::Ranking, false, true},
        {GameStateKind::Title, false, false},
    };
    // Game sets playing, Retire sets retired but leaves playing on, and Title clears both.
    // WaitWord, Result and Ranking leave the flags as they found them.
    for (const Case& c : steps) {
        player.SetState(StateOf(c.enter));
        EXPECT_EQ(player.GetState(), StateOf(c.enter));
        EXPECT_EQ(player.IsRetired(), c.retired) << static_cast<int>(c.enter);
        EXPECT_EQ(player.IsPlaying(), c.playing) << static_cast<int>(c.enter);
    }
}

TEST_F(PlayerTest, ResetRoundClearsTheGameButNotTheMatch) {
    player.SetState(StateOf(GameStateKind::Game));
    player.SetWord(u"かき");
    // The trailing "x" is a miss, so the good keys, misses, typing time and missed flag all hold
    // something for the reset to clear.
    player.AddActions(Keys(Layout::Qwerty, u"kax"), 300);
    RunFrame(player);
    player.CompleteWord();
    player.SetPoint(120);
    player.SetWin(2);
    player.SetLose(1);
    player.SetLevel(4);
    player.SetState(StateOf(GameStateKind::Retire));
    player.ResetRound();
    EXPECT_EQ(player.GetPoint(), 0);
    EXPECT_EQ(player.GetGoodKeys(), 0);
    EXPECT_EQ(player.GetMissKeys(), 0);
    EXPECT_EQ(player.GetWordsStarted(), 0);
    EXPECT_EQ(player.GetCompleteWords(), 0);
    EXPECT_EQ(player.GetTypingTime(), 0);
    EXPECT_FALSE(player.IsMissed());
    EXPECT_FALSE(player.IsRetired());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetWin(), 2);
    EXPECT_EQ(player.GetLose(), 1);
    EXPECT_EQ(player.GetLevel(), 4);
    // The number of frames taken survives the reset too; it is still 1 from the frame run above.
    EXPECT_EQ(player.GetFrame(), 1);
}

TEST_F(PlayerTest, WithoutAMethodNoWordIsGiven) {
    PlayerRemote bare(clock);
    // The word is ignored, not kept for later: no guide appears and no word is counted as started.
    bare.SetWord(u"かき");
    EXPECT_FALSE(bare.InputKey(0x25));
    int cursor = -1;
    EXPECT_EQ(bare.GetGuide(cursor), u"");
    EXPECT_EQ(bare.GetWordsStarted(), 0);
    EXPECT_EQ(bare.GetStartDelay(), 500);
    EXPECT_EQ(bare.GetTotalPoint(), 0);
}

TEST_F(PlayerTest, ChangingTheMethodKeepsTheWordTyping) {
    player.SetWord(u"かき");
    Type(u"ka", 0);
    InputMethodQwerty other;
    // The method is replaced by another object halfway through the word. The two keys already
    // accepted must stay, so "ki" alone completes it with the cursor at 4.
    player.SetInputMethod(&other, nullptr, &preferences);
    Type(u"ki", 0);
    EXPECT_TRUE(player.IsWordComplete());
    int cursor = 0;
    EXPECT_EQ(player.GetGuide(cursor), u"kaki");
    EXPECT_EQ(cursor, 4);
}

} // namespace
