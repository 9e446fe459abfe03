// Romaji automata over whole words: the spellings each reading accepts and refuses, by keyboard,
// version and language, and the rules that the edges carry.
#include "input/InputAutomatonBuilderDvorak.h"
#include "input/InputAutomatonBuilderQwerty.h"

#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using typing::Keys;
using typing::Layout;
using typing::Rules;
using typing::Type;

// Version and language take effect in Init, while the guard is in scope. The tests call Build
// after the guard has ended, so what Build accepts has to come from the tables filled here: the
// row for 171 refuses she although no version is set around its Build call.
std::unique_ptr<InputAutomatonBuilderRoman> MakeBuilder(Layout layout, int version, int language) {
    typing::VersionGuard guard(version);
    std::unique_ptr<InputAutomatonBuilderRoman> builder;
    if (layout == Layout::Qwerty) {
        builder = std::make_unique<InputAutomatonBuilderQwerty>();
    } else {
        builder = std::make_unique<InputAutomatonBuilderDvorak>();
    }
    const typing::LanguageSettings settings(language);
    builder->Init(&settings);
    return builder;
}

// One reading with typed spellings. A string in accepts must bring the automaton to its end. A
// string in refuses must fail to, whether a key is turned down on the way, as with kaji for かんじ,
// or the keys run out too early, as with kanj. Spellings are given in letters and turned into key
// codes for the row's layout, so the same ones serve Qwerty and Dvorak.
struct WordCase {
    const char* name;
    Layout layout;
    int version;
    std::u16string reading;
    std::vector<std::u16string> accepts;
    std::vector<std::u16string> refuses;
};

class RomajiWordTest : public typing::NodesFixture {};

// A syllable can be typed whole or in parts: しゃ takes sha or sya at once, or shi or si followed by
// a small ya, but not shya. In んっか the n may stay single because the doubled k follows it, giving
// nkka, while nnka lacks the second k. Of two っ in a row just the second can be a doubling, so っっか
// takes xtukka and refuses kkka.
TEST_F(RomajiWordTest, AcceptedAndRefusedSpellings) {
    const Layout Q = Layout::Qwerty;
    const Layout D = Layout::Dvorak;
    // The rows show when ん may be a single n. Before じ the forms n, nn and xn all pass. Before a
    // vowel, y or another n the single form would read as the start of the next syllable: かんい
    // refuses kani, and こんにちは needs nn plus ni, three n in a row. At the end of a reading a lone n
    // is refused too. っ is similar: a doubled consonant works before か or た, but before あ, before
    // ん or at the end it has to be typed as xtu or ltu.
    const WordCase cases[] = {
        {"kanji",
         Q,
         203,
         u"かんじ",
         {u"kanji", u"kannji", u"kaxnji", u"canji", u"kanzi", u"cannzi", u"caxnzi"},
         {u"kaji", u"kanj", u"kannnji", u"kanxji", u"kaxji", u"kanjii"}},
        {"konnichiwa",
         Q,
         203,
         u"こんにちは",
         {u"konnnitiha", u"konnnichiha", u"koxnnitiha", u"connnitiha"},
         {u"konitiha", u"konnitiha", u"konnniha"}},
        {"katta",
         Q,
         203,
         u"かった",
         {u"katta", u"kaxtuta", u"kaltuta", u"catta"},
         {u"kata", u"kattta", u"kaxtutta", u"kaxta"}},
        {"final tsu", Q, 203, u"かっ", {u"kaxtu", u"kaltu"}, {u"kat", u"katt", u"ka"}},
        {"sha",
         Q,
         203,
         u"しゃ",
         {u"sha", u"sya", u"shixya", u"silya", u"sixya", u"shilya", u"cixya"},
         {u"shya", u"sa", u"cya", u"sh"}},
        {"lone n", Q, 203, u"ん", {u"nn", u"xn"}, {u"n", u"xnn", u"x"}},
        {"n then tsu",
         Q,
         203,
         u"んっか",
         {u"nkka", u"ncca", u"nnkka", u"xnkka", u"nxtuka", u"nltuka", u"nnxtuka", u"xnxtuca"},
         {u"nka", u"nnka", u"nkxtuka", u"nnnkka"}},
        {"gakkou qwerty",
         Q,
         203,
         u"がっこう",
         {u"gakkou", u"gaccou", u"gaxtukou", u"galtucou"},
         {u"gakou", u"gakcou", u"gakkkou"}},
        {"gakkou dvorak",
         D,
         203,
         u"がっこう",
         {u"gakkou", u"gaccou", u"gaxtukou", u"galtucou"},
         {u"gakou", u"gakcou"}},
        {"lone n dvorak", D, 203, u"ん", {u"nn", u"xn"}, {u"n"}},
        {"n before a vowel", Q, 203, u"かんい", {u"kanni", u"kaxni"}, {u"kani"}},
        {"n before y", Q, 203, u"こんや", {u"konnya"}, {u"konya"}},
        {"tsu before a vowel", Q, 203, u"かっあ", {u"kaxtua"}, {u"kaaa"}},
        {"tsu before n", Q, 203, u"かっん", {u"kaxtunn", u"kaltuxn"}, {u"kannn"}},
        {"kya", Q, 203, u"きゃ", {u"kya", u"kixya", u"kilya"}, {u"kyya"}},
        {"cha", Q, 203, u"ちゃ", {u"tya", u"cha", u"cya", u"tixya", u"chixya"}, {u"ca"}},
        {"small ka", Q, 203, u"ヵ", {u"xka", u"lxa"}, {u"lka", u"xa"}},
        {"capitals", Q, 203, u"Aa", {u"Aa"}, {u"aa", u"AA"}},
        {"full-width", Q, 203, u"ａ１", {u"A1"}, {u"a1"}},
        {"spaces", Q, 203, u"\u3000 ", {u"  "}, {u" "}},
        {"long vowel qwerty", Q, 203, u"らーめん", {u"ra-menn", u"ra-mexn"}, {u"ra-men", u"ramenn"}},
        {"long vowel dvorak", D, 203, u"らーめん", {u"ra-menn"}, {u"ra-men"}},
        {"kitte", Q, 203, u"きって", {u"kitte", u"kixtute"}, {u"kite"}},
        {"two tsu", Q, 203, u"っっか", {u"xtukka", u"xtuxtuka", u"ltuxtuka"}, {u"kkka"}},
        // The version gates.
        {"she 171", Q, 171, u"シェ", {u"sye", u"sixe", u"silye"}, {u"she"}},
        {"she 172", Q, 172, u"シェ", {u"sye", u"she"}, {}},
        {"ca qwerty 181", Q, 181, u"カシ", {u"kasi", u"kashi"}, {u"caci", u"kaci", u"casi"}},
        {"ca qwerty 182", Q, 182, u"カシ", {u"kasi", u"caci", u"kaci"}, {}},
        {"ca dvorak 182", D, 182, u"カシ", {u"kasi", u"kashi"}, {u"caci", u"kaci"}},
        {"ca dvorak 183", D, 183, u"カシ", {u"kasi", u"caci", u"kaci"}, {}},
        {"jya 200", Q, 200, u"じゃじゅじょ", {u"jajujo", u"zyazyuzyo"}, {u"jyajujo", u"jajyujo", u"jajujyo"}},
        {"jya 201", Q, 201, u"じゃじゅじょ", {u"jajujo", u"jyajyujyo", u"zyazyuzyo"}, {}},
        {"jya dvorak 201", D, 201, u"ジャ", {u"ja", u"jya", u"zya"}, {}},
    };
    for (const WordCase& c : cases) {
        const auto builder = MakeBuilder(c.layout, c.version, 0);
        // All spellings of a row are typed from this one start node, so a run must leave the nodes
        // unchanged for the next.
        InputAutomaton* start = builder->Build(c.reading);
        for (const std::u16string& typed : c.accepts) {
            const typing::Typed result = Type(start, Keys(c.layout, typed));
            EXPECT_TRUE(result.complete)
                << c.name << ": should accept " << std::string(typed.begin(), typed.end()) << " (refused at "
                << result.refusedAt << ")";
        }
        for (const std::u16string& typed : c.refuses) {
            // This tests complete rather than allAccepted, because a refused spelling may consist
            // of correct keys and merely stop short, like ka for かっ.
            EXPECT_FALSE(Type(start, Keys(c.layout, typed)).complete)
                << c.name << ": should refuse " << std::string(typed.begin(), typed.end());
        }
        // The next row builds its own nodes, and start must not be used from here on.
        InputAutomaton::DeleteAll();
    }
}

TEST_F(RomajiWordTest, SymbolKeysFollowVersionAndLanguage) {
    struct Case {
        Layout layout;
        int version;
        int language;
        std::u16string reading;
        KeyCode accepted;
        KeyCode refused;
    };
    const Layout Q = Layout::Qwerty;
    const Layout D = Layout::Dvorak;
    // Accepted and refused are often the same two codes swapped between rows, which shows that a
    // key moved rather than gained a second place. Qwerty ＠ with language 1 is 0x91 at 199 and
    // 0x103 at 200. On Dvorak 0x1A types ＠ in Japanese but ＝ in English. Others stay put: 、 and 。
    // on Dvorak are 0x11 and 0x12 in both languages.
    const Case cases[] = {
        {Q, 203, 0, u"＠", 0x91, 0x103}, {Q, 199, 1, u"＠", 0x91, 0x103}, // English counts only from 200
        {Q, 200, 1, u"＠", 0x103, 0x91}, {Q, 203, 1, u"@", 0x103, 0x91},  {Q, 150, 0, u"＠", 0x91, 0x103},
        {Q, 203, 1, u"”", 0x192, 0x103}, {Q, 203, 0, u"”", 0x103, 0x192}, {Q, 203, 1, u"ー", 0x0C, 0x92},
        {D, 200, 1, u"ー", 0x92, 0x0C},  {D, 200, 1, u"-", 0x92, 0x0C},   {D, 200, 1, u"＠", 0x103, 0x1A},
        {D, 200, 1, u"＝", 0x1A, 0x192}, {D, 200, 0, u"＠", 0x1A, 0x103}, {D, 200, 0, u"＝", 0x192, 0x1A},
        {D, 199, 1, u"＝", 0x192, 0x1A}, {D, 203, 0, u"、", 0x11, 0x33},  {D, 203, 1, u"、", 0x11, 0x33},
        {D, 203, 0, u"。", 0x12, 0x34},  {D, 203, 1, u"。", 0x12, 0x34},  {Q, 203, 0, u"「", 0x1A, 0x91},
        {Q, 203, 1, u"「", 0x91, 0x1A},  {Q, 203, 0, u"￥", 0x7D, 0x1B},  {Q, 203, 1, u"￥", 0x1B, 0x7D},
    };
    for (const Case& c : cases) {
        const auto builder = MakeBuilder(c.layout, c.version, c.language);
        InputAutomaton* start = builder->Build(c.reading);
        // Each reading is one character typed with one key, so the accepted code alone must
        // complete the word.
        EXPECT_TRUE(Type(start, {c.accepted}).complete)
            << c.version << " " << c.language << " " << c.accepted;
        // The key itself has to be turned down here. Testing complete would not be enough, since
        // it would also be false for a key accepted as the start of a longer spelling.
        EXPECT_FALSE(Type(start, {c.refused}).allAccepted)
            << c.version << " " << c.language << " " << c.refused;
        InputAutomaton::DeleteAll();
    }
}

// A single n and nn share their first edge, with rule 33, so the next key settles which of them
// was typed. In kanji the j carries 1 beside its own 11; in kannji the second n carries 0 and the
// j has just 11. xn parts from them at once, with 32 on its x.
TEST_F(RomajiWordTest, RulesOnTheEdgesTyped) {
    struct Case {
        const char* name;
        std::u16string reading;
        std::u16string typed;
        std::vector<RuleBits> rules; // one per key
    };
    // For かった typed katta, the first t stands for っ and carries 31, while the ta after it has no
    // rules. Typed kaxtuta, the three keys of xtu carry 30 beside 13. At the end of かっ no doubling
    // is possible, so the same xtu carries 13 without 30.
    const Case cases[] = {
        {"doubled t", u"かった", u"katta", {Rules({35}), Rules({35}), Rules({31}), {}, {}}},
        {"own xtu",
         u"かった",
         u"kaxtuta",
         {Rules({35}), Rules({35}), Rules({13, 30}), Rules({13, 30}), Rules({13, 30}), {}, {}}},
        {"final xtu", u"かっ", u"kaxtu", {Rules({35}), Rules({35}), Rules({13}), Rules({13}), Rules({13})}},
        {"sha at once", u"しゃ", u"sha", {Rules({35}), Rules({2, 35}), Rules({2, 31})}},
        {"shi then xya",
         u"しゃ",
         u"shixya",
         {Rules({35}), Rules({2, 35}), Rules({2, 35, 30}), Rules({13, 30}), Rules({13, 30}),
          Rules({13, 30})}},
        {"sya at once", u"しゃ", u"sya", {Rules({35}), Rules({3, 31}), Rules({3, 31})}},
        {"single n",
         u"かんじ",
         u"kanji",
         {Rules({35}), Rules({35}), Rules({33}), Rules({1, 11}), Rules({11})}},
        {"nn where n would do",
         u"かんじ",
         u"kannji",
         {Rules({35}), Rules({35}), Rules({33}), Rules({0}), Rules({11}), Rules({11})}},
        {"xn", u"かんじ", u"kaxnji", {Rules({35}), Rules({35}), Rules({32}), {}, Rules({11}), Rules({11})}},
        // No single n before ni: the second n of nn carries no rule 0.
        {"nn where n would not do",
         u"こんにちは",
         u"konnnitiha",
         {Rules({35}), Rules({35}), Rules({33}), {}, {}, {}, Rules({5}), Rules({5}), {}, {}}},
        {"final nn", u"かん", u"kann", {Rules({35}), Rules({35}), Rules({33}), {}}},
        // A split spelling's first key (c of cu, rule 30) doubled for ッ takes 31 in place of 30.
        {"doubled split c",
         u"っくぁ",
         u"ccuxa",
         {Rules({31, 34}), {}, Rules({34, 30}), Rules({13, 30}), Rules({13, 30})}},
        {"n before a doubled k", u"んっか", u"nkka", {Rules({33}), Rules({1, 31, 35}), {}, Rules({35})}},
    };
    for (const Case& c : cases) {
        // Qwerty at 203 lies past the gate that adds ca, so か has two spellings and the keys of a
        // plain ka carry 35 in the expected lists.
        const auto builder = MakeBuilder(Layout::Qwerty, 203, 0);
        const typing::Typed typed = Type(builder->Build(c.reading), Keys(Layout::Qwerty, c.typed));
        EXPECT_TRUE(typed.complete) << c.name;
        // Stops on a length mismatch before the loop indexes both vectors, so a missing or extra
        // key is not reported as a row of wrong rules.
        ASSERT_EQ(typed.rules.size(), c.rules.size()) << c.name;
        for (std::size_t i = 0; i < c.rules.size(); ++i) {
            EXPECT_EQ(typed.rules[i], c.rules[i]) << c.name << " key " << i;
        }
        InputAutomaton::DeleteAll();
    }
}

// Walks the automaton by hand instead of through Type, to see the letter on each edge. Dvorak has
// other key codes than Qwerty, s being 0x27 instead of 0x1F, so letters taken from the wrong
// layout would not spell shaxn. The spelling joins sha typed at once with xn for ん, and the last
// node has to be final.
TEST_F(RomajiWordTest, EdgesCarryTheLetterTheirKeyTypes) {
    const auto builder = MakeBuilder(Layout::Dvorak, 203, 0);
    InputAutomaton* node = builder->Build(u"しゃん");
    std::u16string letters;
    for (KeyCode key : Keys(Layout::Dvorak, u"shaxn")) {
        const InputTransition* edge = node->Find(key);
        // Null means that the key has no edge at this node; stopping here keeps the lines below
        // from dereferencing it.
        ASSERT_NE(edge, nullptr);
        letters += edge->text;
        node = edge->next;
    }
    EXPECT_EQ(letters, u"shaxn");
    EXPECT_TRUE(node->IsFinal());
}

} // namespace
