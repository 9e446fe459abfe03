// Guide strings: the romaji guide by preferences, the kana guide by the player's node, cursors.
#include "input/InputAutomatonBuilderKana.h"
#include "input/InputAutomatonBuilderQwerty.h"
#include "input/InputStringBuilderKana.h"
#include "input/InputStringBuilderRoman.h"
#include "input/RomanCustom.h"

#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

namespace {

using typing::Keys;
using typing::Layout;

// Checks the guide text shown for a reading and the cursor within it. A case builds an automaton,
// moves the player along it by typing, and passes the start node, the player's node and a custom
// object to a guide builder. The romaji guide depends on what the custom object has learnt, while
// the kana guide is built from a small dictionary filled in by the test. Nodes live in a shared
// registry, so loops over cases end each pass with DeleteAll.
class GuideTest : public typing::NodesFixture {
protected:
    void SetUp() override { qwerty.Init(nullptr); }

    // The node reached by typing `typed` with `custom` learning.
    static InputAutomaton* Walk(InputAutomaton* start, const std::u16string& typed, InputCustom& custom) {
        InputAutomaton* node = start;
        for (KeyCode key : Keys(Layout::Qwerty, typed)) {
            bool accepted = false;
            node = node->Input(key, accepted, custom);
            // Walk returns a value, so it cannot use the ASSERT macros, which return without one;
            // a refused key is reported and the walk goes on.
            EXPECT_TRUE(accepted);
        }
        return node;
    }

    InputAutomatonBuilderQwerty qwerty;
    InputStringBuilderRoman roman;
    InputStringBuilderKana kana;
};

TEST_F(GuideTest, RomajiGuideFollowsThePreferences) {
    struct Case {
        const char* name;
        std::u16string reading;
        std::u16string typed; // what the player has typed, learning as it goes
        bool allowEverything; // the game core's start-of-word length query
        std::u16string guide;
        int cursor;
    };
    // The cursor counts the guide's characters up to the player's node. Typing "kaxn" teaches the
    // xn spelling, so the guide becomes "kaxnji" with the cursor at 4, in front of "ji".
    const Case cases[] = {
        {"si by default", u"シ", u"", false, u"si", 0},
        {"shi once sh is typed", u"シ", u"sh", false, u"shi", 2},
        {"kanji", u"かんじ", u"", false, u"kanji", 0},
        {"kanji after ka", u"かんじ", u"ka", false, u"kanji", 2},
        {"xn learnt", u"かんじ", u"kaxn", false, u"kaxnji", 4},
        {"nn at the end", u"かん", u"", false, u"kann", 0},
        {"sya by default", u"しゃ", u"", false, u"sya", 0},
        {"sha learnt", u"しゃ", u"sha", false, u"sha", 3},
        {"small kana learnt", u"しゃ", u"sixy", false, u"sixya", 4},
        {"tya by default", u"ちゃ", u"", false, u"tya", 0},
        {"doubled", u"がっこう", u"", false, u"gakkou", 0},
        {"lowest keys", u"かんじ", u"", true, u"kaxnji", 0},
        {"lowest keys sha", u"しゃ", u"", true, u"sya", 0},
        {"lowest keys symbols", u"「ー」", u"", true, u"[-]", 0},
    };
    for (const Case& c : cases) {
        InputAutomaton* start = qwerty.Build(c.reading);
        RomanCustom player;
        InputAutomaton* current = Walk(start, c.typed, player);
        // A plain InputCustom has no learnt preferences to steer the guide: かんじ then gives
        // "kaxnji", where an untouched RomanCustom gives "kanji".
        const InputCustom base;
        const InputCustom& custom = c.allowEverything ? base : static_cast<const InputCustom&>(player);
        // Starting at -1 shows that Build sets the cursor itself, also when the result is 0.
        int cursor = -1;
        EXPECT_EQ(roman.Build(start, current, cursor, custom), c.guide) << c.name;
        EXPECT_EQ(cursor, c.cursor) << c.name;
        InputAutomaton::DeleteAll();
    }
}

TEST_F(GuideTest, CursorStaysZeroWhenTheWalkMissesThePlayer) {
    InputAutomaton* start = qwerty.Build(u"かんじ");
    // The player is after "kann"; the guide with the defaults takes the single n and so never
    // passes that node.
    InputCustom scratch;
    // The walk teaches scratch, not defaults, so typing "nn" cannot change the preferences the
    // guide is built with.
    InputAutomaton* current = Walk(start, u"kann", scratch);
    const RomanCustom defaults;
    int cursor = -1;
    EXPECT_EQ(roman.Build(start, current, cursor, defaults), u"kanji");
    EXPECT_EQ(cursor, 0);
}

TEST_F(GuideTest, GuideLeavesPreferencesAndAutomatonAlone) {
    InputAutomaton* start = qwerty.Build(u"しゃしん");
    const std::size_t nodes = InputAutomaton::GetCount();
    RomanCustom player;
    std::uint8_t before[19];
    int length = 0;
    // The saved bytes serve as a snapshot of the preferences, to be compared with a second save
    // after the guide is built.
    player.Save(before, length);
    int cursor = 0;
    roman.Build(start, start, cursor, player);
    std::uint8_t after[19];
    player.Save(after, length);
    EXPECT_EQ(std::vector<std::uint8_t>(before, before + 19), std::vector<std::uint8_t>(after, after + 19));
    EXPECT_EQ(InputAutomaton::GetCount(), nodes);
}

TEST_F(GuideTest, FinalStartGivesAnEmptyGuide) {
    InputAutomaton* start = InputAutomaton::Create();
    const RomanCustom custom;
    int cursor = -1;
    EXPECT_EQ(roman.Build(start, start, cursor, custom), u"");
    EXPECT_EQ(cursor, 0);
    // Reset so that the kana builder has to write the 0 itself and cannot pass on the romaji
    // builder's result.
    cursor = -1;
    EXPECT_EQ(kana.Build(start, start, cursor, custom), u"");
    EXPECT_EQ(cursor, 0);
}

TEST_F(GuideTest, KanaGuideFollowsThePlayersNode) {
    InputAutomatonBuilderKana builder;
    std::vector<KeyCode> keys;
    KeyDictionary& d = builder.GetDictionary();
    // ガ gets two key sequences that differ only in the first key, 0x14 or 0x114, so the guide must
    // cope with either path. The entries go straight into the builder's own dictionary and must be
    // there before Build.
    keys = {0x14, 0x91};
    AddKeyEntry(keys, d, u"ガ", u"が", {});
    keys = {0x114, 0x91};
    AddKeyEntry(keys, d, u"ガ", u"が", {});
    keys = {0x14};
    AddKeyEntry(keys, d, u"カ", u"か", {});
    keys = {0x2F};
    AddKeyEntry(keys, d, u"ー", u"ー", {});

    struct Case {
        const char* name;
        std::u16string reading;
        std::vector<KeyCode> typed;
        std::u16string guide;
        int cursor;
    };
    // Here the cursor counts finished kana, not keys: after 0x114 alone が is still open and the
    // cursor is 0, and after 0x91 it is 1. 漢 has no dictionary entry, so that guide ends after か.
    const Case cases[] = {
        {"nothing typed", u"がか", {}, u"がか", 0},
        {"inside the first kana", u"がか", {0x114}, u"がか", 0},
        {"first kana done", u"がか", {0x114, 0x91}, u"がか", 1},
        {"single-key kana done", u"かーが", {0x14}, u"かーが", 1},
        {"two kana done", u"かーが", {0x14, 0x2F}, u"かーが", 2},
        {"all done", u"かーが", {0x14, 0x2F, 0x14, 0x91}, u"かーが", 3},
        {"stops at an unknown character", u"か漢", {}, u"か", 0},
    };
    for (const Case& c : cases) {
        InputAutomaton* start = builder.Build(c.reading);
        const typing::Typed typed = typing::Type(start, c.typed);
        ASSERT_TRUE(typed.allAccepted) << c.name;
        const InputCustom custom;
        int cursor = -1;
        EXPECT_EQ(kana.Build(start, typed.node, cursor, custom), c.guide) << c.name;
        EXPECT_EQ(cursor, c.cursor) << c.name;
        InputAutomaton::DeleteAll();
    }
}

} // namespace
