// The kana automaton builder and the key dictionary, on small hand-made dictionaries.
#include "input/InputAutomatonBuilderKana.h"

#include "input/InputAutomaton.h"
#include "input/KeyDictionary.h"
#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

namespace {

using typing::Accepts;
using typing::Rules;
using typing::Type;

// Googletest creates a new fixture object for each test, so the builder's dictionary starts empty
// every time. The tests fill it by hand, call Build with a reading, then walk the returned start
// node with key codes. The dictionary's chunks are katakana or folded ASCII, while the texts are
// what the user sees.
class KanaBuilderTest : public typing::NodesFixture {
protected:
    // The vector is taken by value because AddKeyEntry empties the one it is given; this way
    // callers can pass brace lists.
    void Add(std::vector<KeyCode> keys, const char16_t* chunk, const char16_t* text, RuleBits rules = {}) {
        AddKeyEntry(keys, builder.GetDictionary(), chunk, text, rules);
    }
    InputAutomatonBuilderKana builder;
};

TEST_F(KanaBuilderTest, AddKeyEntryCopiesThenEmptiesTheKeysAndKeepsDuplicates) {
    std::vector<KeyCode> keys{0x14, 0x91};
    AddKeyEntry(keys, builder.GetDictionary(), u"ガ", u"が", Rules({5}));
    EXPECT_TRUE(keys.empty());
    // The first call left the vector empty, so it must be refilled before it can be passed again.
    keys = {0x14, 0x91};
    AddKeyEntry(keys, builder.GetDictionary(), u"ガ", u"が", Rules({5}));
    const KeyDictionary& d = builder.GetDictionary();
    // Two identical entries remain two entries: the dictionary neither merges nor rejects
    // duplicates.
    ASSERT_EQ(d.size(), 2u);
    for (const auto& [chunk, entry] : d) {
        EXPECT_EQ(chunk, u"ガ");
        EXPECT_EQ(entry.keys, (std::vector<KeyCode>{0x14, 0x91}));
        EXPECT_EQ(entry.text, u"が");
        EXPECT_EQ(entry.rules, Rules({5}));
    }
}

TEST_F(KanaBuilderTest, EntriesOfOneChunkKeepTheirOrder) {
    Add({0x0C}, u"ー", u"ー");
    Add({0x2D}, u"ア", u"あ");
    Add({0x17D}, u"ー", u"ー");
    Add({0x7D}, u"ー", u"ー");
    std::vector<KeyCode> order;
    const auto range = builder.GetDictionary().Find(u"ー");
    for (auto it = range.first; it != range.second; ++it) {
        order.push_back(it->second.keys[0]);
    }
    // The result is insertion order, not key order: 0x7D was added last and stays behind 0x17D,
    // and the ア added in between does not disturb the range. First relies on this order to return
    // 0x0C.
    EXPECT_EQ(order, (std::vector<KeyCode>{0x0C, 0x17D, 0x7D}));
    EXPECT_EQ(builder.GetDictionary().First(u"ー")->keys[0], 0x0C);
    // A chunk without entries gives a null pointer, so callers must test it before reading keys.
    EXPECT_EQ(builder.GetDictionary().First(u"ン"), nullptr);
}

// Build folds the reading before it looks up chunks: か becomes カ, １ becomes 1 and ａ becomes A.
// That is why one katakana entry serves both kana scripts.
TEST_F(KanaBuilderTest, HiraganaAndKatakanaReadingsTypeAlike) {
    Add({0x14}, u"カ", u"か");
    Add({0x16}, u"ナ", u"な");
    Add({0x02}, u"1", u"1");
    Add({0x11E}, u"A", u"A");
    struct Case {
        std::u16string reading;
        std::vector<KeyCode> keys;
    };
    const Case cases[] = {
        {u"かな", {0x14, 0x16}},
        {u"カナ", {0x14, 0x16}},
        {u"ｶﾅ", {}}, // half-width kana are not folded: no path at all
        {u"１", {0x02}},
        {u"ａ", {0x11E}}, // full-width small letters fold to ASCII capitals
        {u"Ａ", {0x11E}},
    };
    for (const Case& c : cases) {
        InputAutomaton* start = builder.Build(c.reading);
        const typing::Typed typed = Type(start, c.keys);
        EXPECT_TRUE(typed.allAccepted) << c.keys.size();
        if (!c.keys.empty()) {
            EXPECT_TRUE(typed.complete);
        } else {
            // With no keys to type, the thing to check is that the start node is itself final,
            // since the path ended before its first edge.
            EXPECT_TRUE(start->IsFinal());
        }
    }
}

TEST_F(KanaBuilderTest, AnUnknownCharacterEndsThePath) {
    Add({0x14}, u"カ", u"か");
    InputAutomaton* start = builder.Build(u"か漢か");
    const typing::Typed typed = Type(start, {0x14});
    EXPECT_TRUE(typed.complete); // the node before 漢 is final
    // The index counts from zero: key 0 types か, and key 1 is refused because nothing was built
    // after the gap, not even the second か.
    EXPECT_EQ(Type(start, {0x14, 0x14}).refusedAt, 1);
    EXPECT_TRUE(builder.Build(u"")->IsFinal());
}

TEST_F(KanaBuilderTest, EntriesShareTheirFirstKeyAndUniteItsRules) {
    Add({0x1E, 0x30}, u"ガ", u"が", Rules({2}));
    Add({0x1E, 0x2E}, u"ガ", u"が", Rules({3}));
    Add({0x20}, u"ン", u"ん");
    // Both ways to type が begin with 0x1E, so they share one edge out of the start node and part
    // only at the second key.
    InputAutomaton* start = builder.Build(u"がん");
    ASSERT_EQ(start->GetTransitionCount(), 1u);
    const InputTransition* shared = start->Find(0x1E);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->rules, Rules({2, 3}));
    // The text sits on the last edge of a sequence; earlier edges carry an empty one, so nothing
    // is shown until the kana is finished.
    EXPECT_EQ(shared->text, u"");
    const InputTransition* viaB = shared->next->Find(0x30);
    const InputTransition* viaC = shared->next->Find(0x2E);
    ASSERT_NE(viaB, nullptr);
    ASSERT_NE(viaC, nullptr);
    // The two last edges lead to the same node, so the part for ん is built once and can be reached
    // by either route.
    EXPECT_EQ(viaB->next, viaC->next);
    EXPECT_EQ(viaB->text, u"が");
    EXPECT_EQ(viaB->rules, Rules({2}));
    EXPECT_EQ(viaC->rules, Rules({3}));
    EXPECT_TRUE(Accepts(start, {0x1E, 0x30, 0x20}));
    EXPECT_TRUE(Accepts(start, {0x1E, 0x2E, 0x20}));
    EXPECT_FALSE(Accepts(start, {0x1E, 0x20}));
}

// Two entries with equal keys give one path. The first edge unites both rule sets into {2, 3}, but
// the last edge is overwritten by the later entry and keeps just {3}.
TEST_F(KanaBuilderTest, ADuplicateEntryReplacesTheLastEdge) {
    Add({0x1E, 0x30}, u"ガ", u"が", Rules({2}));
    Add({0x1E, 0x30}, u"ガ", u"が", Rules({3}));
    EXPECT_EQ(builder.GetDictionary().size(), 2u);
    InputAutomaton* start = builder.Build(u"ガ");
    const InputTransition* inner = start->Find(0x1E);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->rules, Rules({2, 3}));
    ASSERT_EQ(inner->next->GetTransitionCount(), 1u);
    EXPECT_EQ(inner->next->Find(0x30)->rules, Rules({3}));
}

TEST_F(KanaBuilderTest, KeyTextShowsTheKanaInHiragana) {
    Add({0x14}, u"カ", u"か");
    Add({0x33}, u"、", u"、");
    Add({0x33}, u"，", u"，");
    Add({0x2D}, u"ー", u"ー");
    Add({0x2D}, u"ア", u"あ");
    Add({0x2D}, u"＊", u"＊");
    Add({0x02}, u"1", u"1");
    // A two-key entry labels neither of its keys: 0x14 still shows か although it also ends い, and
    // 0x1E shows nothing.
    Add({0x1E, 0x14}, u"イ", u"い");
    struct Case {
        KeyCode key;
        std::u16string text;
    };
    const Case cases[] = {
        {0x14, u"か"}, {0x33, u"、"}, // the first symbol in dictionary order
        {0x2D, u"あ"},                // a kana wins over the symbols around it
        {0x02, u""},                  // ASCII never labels a key
        {0x1E, u""},                  // only the first key of a sequence
        {0x114, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(builder.GetKeyText(c.key), c.text) << c.key;
    }
}

} // namespace
