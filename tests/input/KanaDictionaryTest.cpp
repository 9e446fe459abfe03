// The JIS kana, 50-on and NICOLA dictionaries: words typed, version-gated rows, counts, key labels.
#include "input/InputAutomatonBuilder50.h"
#include "input/InputAutomatonBuilderJISKana.h"
#include "input/InputAutomatonBuilderNICOLA.h"
#include "input/KanaTable.h"

#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kana_table;
using namespace kana_table::key;

// Selects the builder that Filled creates. The label test prints the value as a number, so 0 is
// JIS, 1 is Fifty and 2 is NICOLA in its failure messages.
enum class Kind { JIS, Fifty, NICOLA };

// Creates a builder and fills its dictionary as the given program version would. The guard lives
// until the return, so it covers both construction and Init; callers work with the finished
// dictionary afterwards. The settings pointer may be null.
std::unique_ptr<InputAutomatonBuilderKana> Filled(Kind kind, int version = 203,
                                                  const InputMethodCustom* settings = nullptr) {
    typing::VersionGuard guard(version);
    std::unique_ptr<InputAutomatonBuilderKana> builder;
    switch (kind) {
    case Kind::JIS:
        builder = std::make_unique<InputAutomatonBuilderJISKana>();
        break;
    case Kind::Fifty:
        builder = std::make_unique<InputAutomatonBuilder50>();
        break;
    case Kind::NICOLA:
        builder = std::make_unique<InputAutomatonBuilderNICOLA>();
        break;
    }
    builder->Init(settings);
    return builder;
}

// Copies the key sequences of one chunk in dictionary order. Since the result holds copies, it
// stays valid after the builder is gone, and an unknown chunk gives an empty list.
std::vector<std::vector<KeyCode>> KeysOf(const InputAutomatonBuilderKana& builder,
                                         std::u16string_view chunk) {
    std::vector<std::vector<KeyCode>> keys;
    const auto range = builder.GetDictionary().Find(chunk);
    for (auto it = range.first; it != range.second; ++it) {
        keys.push_back(it->second.keys);
    }
    return keys;
}

class KanaDictionaryTest : public typing::NodesFixture {};

TEST_F(KanaDictionaryTest, EntryCounts) {
    struct Case {
        Kind kind;
        int version;
        std::size_t count;
    };
    // The JIS table grows by 111 rows between versions 150 and 151, from 214 to 325. The pairs on
    // either side of that step pin the boundary, and the other two layouts keep their size across
    // it.
    const Case cases[] = {
        {Kind::JIS, 203, 325},   {Kind::JIS, 151, 325},   {Kind::JIS, 150, 214},    {Kind::JIS, 100, 214},
        {Kind::Fifty, 203, 214}, {Kind::Fifty, 150, 214}, {Kind::NICOLA, 203, 224}, {Kind::NICOLA, 150, 224},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Filled(c.kind, c.version)->GetDictionary().size(), c.count) << c.version;
    }
}

TEST_F(KanaDictionaryTest, WordsTypedAndRefused) {
    struct Case {
        const char* name;
        Kind kind;
        int version;
        std::u16string reading;
        // Each of these sequences must type the whole reading.
        std::vector<std::vector<KeyCode>> accepts;
        // Each of these must fall short, either through a refused key or by stopping early: T
        // alone is a good start for the JIS ガ, but it does not finish it.
        std::vector<std::vector<KeyCode>> refuses;
    };
    // In the first row T and AT type が, Shift(Z) types っ, B types こ and K4 types う. Its refused
    // rows swap in the ゜ key for the ゛ key, or drop the Shift that tells っ from つ. The rows for
    // versions 150 and 151 show the gate at work: ガ accepts just {T, AT} at 150, and at 151 either
    // key may also be shifted. In NICOLA a voiced kana is a single code, RT(W), so the wrong thumb
    // or none at all must fail.
    const Case cases[] = {
        {"jis gakkou",
         Kind::JIS,
         203,
         u"がっこう",
         {{T, AT, Shift(Z), B, K4}},
         {{T, LBRACKET, Shift(Z), B, K4}, {T, AT, Z, B, K4}}},
        {"jis kana", Kind::JIS, 203, u"かな", {{T, U}, {Shift(T), Shift(U)}}, {{T, T}}},
        {"jis ga 150",
         Kind::JIS,
         150,
         u"ガ",
         {{T, AT}},
         {{Shift(T), AT}, {T, Shift(AT)}, {Shift(T), Shift(AT)}}},
        {"jis ga 151",
         Kind::JIS,
         151,
         u"ガ",
         {{T, AT}, {Shift(T), AT}, {T, Shift(AT)}, {Shift(T), Shift(AT)}},
         {{T}}},
        {"jis du", Kind::JIS, 151, u"ヅ", {{Z, AT}, {Shift(Z), AT}, {Shift(Z), Shift(AT)}}, {{Shift(Z)}}},
        {"jis tsu", Kind::JIS, 203, u"ツ", {{Z}}, {{Shift(Z)}}},
        {"jis wo", Kind::JIS, 150, u"ヲ", {{Shift(K0)}}, {{K0}}},
        {"jis long 150", Kind::JIS, 150, u"ー", {{YEN}}, {{Shift(YEN)}}},
        {"jis long 151", Kind::JIS, 151, u"ー", {{YEN}, {Shift(YEN)}}, {}},
        {"jis vu", Kind::JIS, 203, u"ヴ", {{K4, AT}}, {}},
        {"jis pa", Kind::JIS, 203, u"ぱぴ", {{F, LBRACKET, V, LBRACKET}}, {{F, AT, V, AT}}},
        {"jis symbols", Kind::JIS, 203, u"［］・", {{Shift(AT), Shift(SEMICOLON), Shift(SLASH)}}, {}},
        {"jis ascii", Kind::JIS, 203, u"a_A ", {{A, Shift(BACKSLASH), Shift(A), SPACE}}, {}},
        {"50 gakkou",
         Kind::Fifty,
         203,
         u"がっこう",
         {{Q, COLON, Shift(C), T, K3}},
         {{Q, RBRACKET, Shift(C), T, K3}}},
        {"50 long vowel", Kind::Fifty, 203, u"ー", {{Shift(COLON)}}, {{YEN}, {MINUS}}},
        {"50 asterisk", Kind::Fifty, 203, u"＊", {{Shift(COLON)}}, {}},
        {"50 vu", Kind::Fifty, 203, u"ヴ", {{K3, COLON}}, {}},
        {"50 brackets",
         Kind::Fifty,
         203,
         u"［］",
         {{Shift(LBRACKET), Shift(RBRACKET)}},
         {{Shift(AT), Shift(SEMICOLON)}}},
        {"50 ga at 150", Kind::Fifty, 150, u"ガ", {{Q, COLON}}, {{Shift(Q), COLON}}},
        {"nicola gakkou",
         Kind::NICOLA,
         203,
         u"がっこう",
         {{RT(W), RT(SEMICOLON), R, A}},
         {{LT(W), RT(SEMICOLON), R, A}}},
        {"nicola ga with the wrong thumb", Kind::NICOLA, 203, u"ガ", {{RT(W)}}, {{LT(W)}, {W}}},
        {"nicola long vowel", Kind::NICOLA, 203, u"ー", {{LT(X)}, {MINUS}}, {{X}}},
        {"nicola slash", Kind::NICOLA, 203, u"／", {{LT(K2)}, {SLASH}}, {}},
        {"nicola bracket", Kind::NICOLA, 203, u"「", {{LT(K4)}, {LBRACKET}}, {}},
        {"nicola apostrophe", Kind::NICOLA, 203, u"’‘", {{Shift(K7), Shift(K7)}, {RT(K7), Shift(K7)}}, {}},
        {"nicola no semicolon", Kind::NICOLA, 203, u"；", {}, {{SEMICOLON}, {Shift(SEMICOLON)}}},
        {"nicola thumb rows", Kind::NICOLA, 203, u"あおぬ", {{LT(S), RT(J), RT(N)}}, {{S, J, N}}},
    };
    for (const Case& c : cases) {
        const auto builder = Filled(c.kind, c.version);
        // One automaton serves all sequences of the case; typing starts again from the same node
        // each time.
        InputAutomaton* start = builder->Build(c.reading);
        for (const auto& keys : c.accepts) {
            EXPECT_TRUE(typing::Type(start, keys).complete) << c.name;
        }
        for (const auto& keys : c.refuses) {
            EXPECT_FALSE(typing::Type(start, keys).complete) << c.name;
        }
        // This invalidates start, so it has to come after the last sequence has been typed.
        InputAutomaton::DeleteAll();
    }
}

TEST_F(KanaDictionaryTest, EntryOrderWithinAChunk) {
    struct Case {
        Kind kind;
        int version;
        std::u16string chunk;
        std::vector<std::vector<KeyCode>> keys;
    };
    // Order matters because First returns the front entry. From 151 on the JIS ー lists the shifted
    // key first, while ガ begins with the unshifted pair. In NICOLA the ー on LT(X) comes before the
    // one on MINUS.
    const Case cases[] = {
        {Kind::JIS, 151, u"ー", {{Shift(YEN)}, {YEN}}},
        {Kind::JIS, 150, u"ー", {{YEN}}},
        {Kind::JIS, 203, u"ガ", {{T, AT}, {Shift(T), AT}, {T, Shift(AT)}, {Shift(T), Shift(AT)}}},
        {Kind::JIS, 203, u"ヲ", {{Shift(K0)}}},
        {Kind::JIS, 203, u"ツ", {{Z}}},
        {Kind::NICOLA, 203, u"ー", {{LT(X)}, {MINUS}}},
        {Kind::NICOLA, 203, u"／", {{LT(K2)}, {SLASH}}},
        {Kind::NICOLA, 203, u"「", {{LT(K4)}, {LBRACKET}}},
        {Kind::NICOLA, 203, u"＿", {{Shift(BACKSLASH)}, {RT(BACKSLASH)}}},
        {Kind::Fifty, 203, u"ー", {{Shift(COLON)}}},
    };
    for (const Case& c : cases) {
        // The temporary builder lives until the end of the full expression, which is long enough
        // for KeysOf to copy the sequences out.
        EXPECT_EQ(KeysOf(*Filled(c.kind, c.version), c.chunk), c.keys);
    }
}

TEST_F(KanaDictionaryTest, DisplayTexts) {
    const auto jis = Filled(Kind::JIS);
    struct Case {
        std::u16string chunk;
        std::u16string text;
    };
    // Chunks are katakana but the texts are hiragana, so ア shows あ and ッ shows っ. ヴ is an
    // exception and keeps its katakana form; symbols and ASCII stay as they are.
    const Case cases[] = {{u"ア", u"あ"}, {u"ヶ", u"ヶ"}, {u"ヴ", u"ヴ"}, {u"ー", u"ー"},
                          {u"＠", u"＠"}, {u"a", u"a"},   {u"ッ", u"っ"}, {u"\u3000", u"\u3000"}};
    for (const Case& c : cases) {
        const KeyEntry* entry = jis->GetDictionary().First(c.chunk);
        // This has to be handled before the ASSERT_NE below, which would otherwise end the test at
        // the missing entry.
        if (c.chunk == u"ヶ") {
            EXPECT_EQ(entry, nullptr); // not in the JIS table
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text, c.text);
        EXPECT_TRUE(entry->rules.none());
    }
}

// Feeds each dictionary entry back through the automaton: its chunk becomes the reading and its
// own keys must complete it. This catches a row whose chunk Build would fold into something else,
// and it also pins the table's shape of one character and one or two keys.
TEST_F(KanaDictionaryTest, EveryEntryIsTypableAlone) {
    for (Kind kind : {Kind::JIS, Kind::Fifty, Kind::NICOLA}) {
        const auto builder = Filled(kind);
        for (const auto& [chunk, entry] : builder->GetDictionary()) {
            ASSERT_EQ(chunk.size(), 1u);
            ASSERT_GE(entry.keys.size(), 1u);
            ASSERT_LE(entry.keys.size(), 2u);
            EXPECT_TRUE(typing::Type(builder->Build(chunk), entry.keys).complete);
            // Nodes are dropped after each entry so that they don't pile up over hundreds of rows.
            // The builder and its dictionary remain usable for the next Build.
            InputAutomaton::DeleteAll();
        }
    }
}

TEST_F(KanaDictionaryTest, SettingsDoNotChangeTheTables) {
    const InputMethodCustom base;
    const typing::LanguageSettings english(1);
    for (Kind kind : {Kind::JIS, Kind::Fifty, Kind::NICOLA}) {
        const auto plain = Filled(kind, 203, nullptr);
        // The casts give both pointers one type, without which the braced list in a range-based
        // for would not compile.
        for (const InputMethodCustom* settings : {static_cast<const InputMethodCustom*>(&base),
                                                  static_cast<const InputMethodCustom*>(&english)}) {
            const auto other = Filled(kind, 203, settings);
            // Equal sizes must be established first, because the loop below checks just one
            // iterator against its end and advances the other in step.
            ASSERT_EQ(other->GetDictionary().size(), plain->GetDictionary().size());
            auto a = plain->GetDictionary().begin();
            for (auto b = other->GetDictionary().begin(); b != other->GetDictionary().end(); ++a, ++b) {
                EXPECT_EQ(a->first, b->first);
                EXPECT_EQ(a->second.keys, b->second.keys);
            }
        }
    }
}

TEST_F(KanaDictionaryTest, KeyLabels) {
    struct Case {
        Kind kind;
        KeyCode key;
        std::u16string text;
    };
    // A key that types something may still have no label: at version 203 Shift(T) is accepted for
    // か, yet its label is empty, whereas Shift(Z) shows っ. In NICOLA one key has a label per thumb
    // state: W gives か, LT(W) gives え and RT(W) gives が. The sound mark keys show ゛ and ゜ although
    // they complete a kana rather than type one alone.
    const Case cases[] = {
        {Kind::JIS, AT, u"゛"},
        {Kind::JIS, LBRACKET, u"゜"},
        {Kind::JIS, Shift(K3), u"ぁ"},
        {Kind::JIS, Shift(K0), u"を"},
        {Kind::JIS, YEN, u"ー"},
        {Kind::JIS, T, u"か"},
        {Kind::JIS, Shift(T), u""},
        {Kind::JIS, Shift(YEN), u""},
        {Kind::JIS, SPACE, u"\u3000"},
        {Kind::JIS, Shift(E), u"ぃ"},
        {Kind::JIS, Shift(Z), u"っ"},
        {Kind::JIS, CIRCUMFLEX, u"へ"},
        {Kind::JIS, Shift(K1), u""},
        {Kind::JIS, 0x01, u""},
        {Kind::Fifty, COLON, u"゛"},
        {Kind::Fifty, RBRACKET, u"゜"},
        {Kind::Fifty, K1, u"あ"},
        {Kind::Fifty, Shift(K1), u"ぁ"},
        {Kind::Fifty, SPACE, u"\u3000"},
        {Kind::Fifty, BACKSLASH, u"ん"},
        {Kind::Fifty, Shift(COLON), u"ー"}, // ー sorts before ＊
        {Kind::NICOLA, W, u"か"},
        {Kind::NICOLA, LT(W), u"え"},
        {Kind::NICOLA, RT(W), u"が"},
        {Kind::NICOLA, P, u"、"},
        {Kind::NICOLA, MINUS, u"ー"},
        {Kind::NICOLA, LT(X), u"ー"},
        {Kind::NICOLA, RT(K7), u"’"},
        {Kind::NICOLA, SEMICOLON, u"ん"},
    };
    for (const Case& c : cases) {
        // A new builder is filled for every row, so no label can depend on an earlier query.
        EXPECT_EQ(Filled(c.kind)->GetKeyText(c.key), c.text) << static_cast<int>(c.kind) << " " << c.key;
    }
}

} // namespace
