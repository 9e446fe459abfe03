// The Qwerty and Dvorak romaji dictionaries: entries by version and language, counts, key labels.
#include "input/InputAutomatonBuilderDvorak.h"
#include "input/InputAutomatonBuilderQwerty.h"

#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using typing::Rules;

enum class Kind { Qwerty, Dvorak };

// The guard is in scope while Init runs, so the table is filled for the requested version. Guard
// and settings are both locals that end on return: the builder handed back has to work without
// them, as it does in the tests that read its dictionary or call Build later. Language 0 stands
// for Japanese and 1 for English.
std::unique_ptr<InputAutomatonBuilderRoman> Filled(Kind kind, int version, int language = 0) {
    typing::VersionGuard guard(version);
    std::unique_ptr<InputAutomatonBuilderRoman> builder;
    if (kind == Kind::Qwerty) {
        builder = std::make_unique<InputAutomatonBuilderQwerty>();
    } else {
        builder = std::make_unique<InputAutomatonBuilderDvorak>();
    }
    const typing::LanguageSettings settings(language);
    builder->Init(&settings);
    return builder;
}

// Find gives the begin and end of the run of entries that share one chunk. Copying them keeps
// their order, which the tests compare by index. A chunk without entries gives an empty vector, so
// callers that take element 0 need a chunk known to be in the table.
std::vector<KeyEntry> EntriesOf(const InputAutomatonBuilderRoman& builder, std::u16string_view chunk) {
    std::vector<KeyEntry> entries;
    const auto range = builder.GetDictionary().Find(chunk);
    for (auto it = range.first; it != range.second; ++it) {
        entries.push_back(it->second);
    }
    return entries;
}

// A chunk with two spellings counts twice, since the dictionary holds one pair per spelling. On
// Qwerty the rows sit on both sides of the growth steps: 377 becomes 378 at 172, 383 at 182 and
// 386 at 201. On Dvorak the step of five comes one version later, so 182 still gives 378 and 183
// gives 383.
TEST(RomajiDictionary, EntryCountsByVersion) {
    struct Case {
        Kind kind;
        int version;
        std::size_t count;
    };
    const Case cases[] = {
        {Kind::Qwerty, 203, 386}, {Kind::Qwerty, 201, 386}, {Kind::Qwerty, 200, 383},
        {Kind::Qwerty, 182, 383}, {Kind::Qwerty, 181, 378}, {Kind::Qwerty, 172, 378},
        {Kind::Qwerty, 171, 377}, {Kind::Qwerty, 150, 377}, {Kind::Dvorak, 203, 386},
        {Kind::Dvorak, 183, 383}, {Kind::Dvorak, 182, 378}, {Kind::Dvorak, 171, 377},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Filled(c.kind, c.version)->GetDictionary().size(), c.count)
            << (c.kind == Kind::Qwerty ? "Qwerty " : "Dvorak ") << c.version;
    }
}

TEST(RomajiDictionary, GatedChunks) {
    struct Case {
        const char* name;
        Kind kind;
        int version;
        std::u16string chunk;
        // An element gives the keys, the letters typed and the rules. The letters are what the
        // keys type, not the chunk: ー expects "-" and the ideographic space expects a plain one.
        // Capital S on Dvorak is 0x127, the 0x27 of s plus 0x100.
        std::vector<KeyEntry> entries;
    };
    // A spelling that arrives with a version also changes the rules of the one already there. At
    // Qwerty 181 カ has just ka, with no rules; at 182 ca joins with rule 34 and ka gains 35.
    // Likewise at 201 jya joins with 36 and ja gains 37 beside its 23. Entries are listed in the
    // order in which Find returns them, so swapping two in a row breaks it.
    const Case cases[] = {
        {"ka qwerty 203",
         Kind::Qwerty,
         203,
         u"カ",
         {{{0x25, 0x1E}, u"ka", Rules({35})}, {{0x2E, 0x1E}, u"ca", Rules({34})}}},
        {"ka qwerty 182",
         Kind::Qwerty,
         182,
         u"カ",
         {{{0x25, 0x1E}, u"ka", Rules({35})}, {{0x2E, 0x1E}, u"ca", Rules({34})}}},
        {"ka qwerty 181", Kind::Qwerty, 181, u"カ", {{{0x25, 0x1E}, u"ka", {}}}},
        {"shi qwerty 181",
         Kind::Qwerty,
         181,
         u"シ",
         {{{0x1F, 0x17}, u"si", Rules({3})}, {{0x1F, 0x23, 0x17}, u"shi", Rules({2})}}},
        {"she 171", Kind::Qwerty, 171, u"シェ", {{{0x1F, 0x15, 0x12}, u"sye", {}}}},
        {"she 172",
         Kind::Qwerty,
         172,
         u"シェ",
         {{{0x1F, 0x15, 0x12}, u"sye", Rules({3})}, {{0x1F, 0x23, 0x12}, u"she", Rules({2})}}},
        {"ja 200",
         Kind::Qwerty,
         200,
         u"ジャ",
         {{{0x24, 0x1E}, u"ja", Rules({23})}, {{0x2C, 0x15, 0x1E}, u"zya", Rules({22})}}},
        {"ja 201",
         Kind::Qwerty,
         201,
         u"ジャ",
         {{{0x24, 0x1E}, u"ja", Rules({23, 37})},
          {{0x24, 0x15, 0x1E}, u"jya", Rules({23, 36})},
          {{0x2C, 0x15, 0x1E}, u"zya", Rules({22})}}},
        {"ka dvorak 182", Kind::Dvorak, 182, u"カ", {{{0x2F, 0x1E}, u"ka", {}}}},
        {"ka dvorak 183",
         Kind::Dvorak,
         183,
         u"カ",
         {{{0x2F, 0x1E}, u"ka", Rules({35})}, {{0x17, 0x1E}, u"ca", Rules({34})}}},
        {"shi dvorak 203",
         Kind::Dvorak,
         203,
         u"シ",
         {{{0x27, 0x22}, u"si", Rules({3, 35})},
          {{0x27, 0x24, 0x22}, u"shi", Rules({2, 35})},
          {{0x17, 0x22}, u"ci", Rules({34})}}},
        {"small ka",
         Kind::Qwerty,
         203,
         u"ヵ",
         {{{0x2D, 0x25, 0x1E}, u"xka", Rules({13})}, {{0x26, 0x2D, 0x1E}, u"lxa", Rules({12})}}},
        {"n", Kind::Dvorak, 203, u"ン", {{{0x26}, u"n", {}}}},
        {"capital", Kind::Dvorak, 203, u"S", {{{0x127}, u"S", {}}}},
        {"ideographic space", Kind::Qwerty, 203, u"\u3000", {{{0x39}, u" ", {}}}},
        {"space", Kind::Qwerty, 203, u" ", {{{0x39}, u" ", {}}}},
        {"long vowel", Kind::Qwerty, 203, u"ー", {{{0x0C}, u"-", {}}}},
        {"opening bracket", Kind::Qwerty, 203, u"「", {{{0x1A}, u"[", {}}}},
        {"full-width bracket", Kind::Qwerty, 203, u"［", {{{0x1A}, u"[", {}}}},
        {"comma", Kind::Qwerty, 203, u"，", {{{0x33}, u",", {}}}},
        {"middle dot", Kind::Qwerty, 203, u"・", {{{0x35}, u"/", {}}}},
        {"grave", Kind::Qwerty, 203, u"‘", {{{0x191}, u"`", {}}}},
    };
    for (const Case& c : cases) {
        const auto builder = Filled(c.kind, c.version);
        const std::vector<KeyEntry> entries = EntriesOf(*builder, c.chunk);
        // ASSERT ends the test on a size mismatch, so the loop below cannot index past the end of
        // the shorter vector.
        ASSERT_EQ(entries.size(), c.entries.size()) << c.name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].keys, c.entries[i].keys) << c.name << " " << i;
            EXPECT_EQ(entries[i].text, c.entries[i].text) << c.name << " " << i;
            EXPECT_EQ(entries[i].rules, c.entries[i].rules) << c.name << " " << i;
        }
    }
}

TEST(RomajiDictionary, EveryEntryHasOneKeyPerLetterAndIsTypable) {
    for (Kind kind : {Kind::Qwerty, Kind::Dvorak}) {
        for (int language : {0, 1}) {
            const auto builder = Filled(kind, 203, language);
            // The loop holds references into the dictionary while Build runs, so Build must leave
            // the table as it is.
            for (const auto& [chunk, entry] : builder->GetDictionary()) {
                ASSERT_EQ(entry.keys.size(), entry.text.size());
                for (KeyCode key : entry.keys) {
                    // The two checks allow a nonzero low byte plus the 0x100 bit. 0x127 passes
                    // both: its low byte is 0x27 and nothing lies outside 0x1FF. 0x100 alone would
                    // fail the first check and 0x227 the second.
                    EXPECT_GT(key & 0xFF, 0);
                    EXPECT_EQ(key & ~0x1FF, 0);
                }
                // Typing the chunk alone with the entry's keys completes it; a lone ン takes
                // nn or xn instead of its single n.
                InputAutomaton* start = builder->Build(chunk);
                // A copy, because ン gets one more key here while the entry in the table has to
                // keep its own. On Dvorak the single 0x26 becomes 0x26, 0x26.
                std::vector<KeyCode> keys = entry.keys;
                if (chunk == u"ン") {
                    keys.push_back(keys[0]);
                }
                EXPECT_TRUE(typing::Type(start, keys).complete)
                    << std::string(entry.text.begin(), entry.text.end());
                // Drops the nodes of this entry before the next Build; start must not be used past
                // this point.
                InputAutomaton::DeleteAll();
            }
        }
    }
}

TEST(RomajiDictionary, LanguageIsReadOnlyFromVersion200) {
    const auto japanese = Filled(Kind::Qwerty, 203, 0);
    const auto english = Filled(Kind::Qwerty, 203, 1);
    const auto oldEnglish = Filled(Kind::Qwerty, 199, 1);
    const auto oldJapanese = Filled(Kind::Qwerty, 199, 0);
    // At 203 the language moves ＠ from 0x91 to 0x103, while at 199 the English settings still give
    // 0x91.
    EXPECT_EQ(EntriesOf(*japanese, u"＠")[0].keys, std::vector<KeyCode>{0x91});
    EXPECT_EQ(EntriesOf(*english, u"＠")[0].keys, std::vector<KeyCode>{0x103});
    EXPECT_EQ(EntriesOf(*oldEnglish, u"＠")[0].keys, std::vector<KeyCode>{0x91});
    // Below 200 the two languages give the very same table.
    auto a = oldEnglish->GetDictionary().begin();
    auto b = oldJapanese->GetDictionary().begin();
    for (; a != oldEnglish->GetDictionary().end(); ++a, ++b) {
        EXPECT_EQ(a->first, b->first);
        EXPECT_EQ(a->second.keys, b->second.keys);
    }
    // Settings that are no keyboard language, or none at all, mean Japanese.
    typing::VersionGuard guard(203);
    // These two builders call Init directly, because Filled would pass LanguageSettings. The guard
    // above has to stay in scope through both Init calls so that they run at 203, where the
    // language counts. On Dvorak the Japanese key of ＠ is 0x1A, so the expected codes differ
    // although the language is the same.
    InputAutomatonBuilderQwerty plain;
    const InputMethodCustom base;
    plain.Init(&base);
    EXPECT_EQ(EntriesOf(plain, u"＠")[0].keys, std::vector<KeyCode>{0x91});
    InputAutomatonBuilderDvorak none;
    none.Init(nullptr);
    EXPECT_EQ(EntriesOf(none, u"＠")[0].keys, std::vector<KeyCode>{0x1A});
}

// A label can differ from the text of a dictionary entry: 0x0C is labelled ー, whereas the entry
// for ー has the text "-". 0x91 gives ＠ under Japanese and ［ under English, so labels follow the
// language passed to Init.
TEST(RomajiDictionary, KeyLabels) {
    struct Case {
        Kind kind;
        int language;
        KeyCode key;
        std::u16string text;
    };
    const Case cases[] = {
        {Kind::Qwerty, 0, 0x1E, u"a"},      {Kind::Qwerty, 0, 0x11E, u"A"}, {Kind::Qwerty, 0, 0x0C, u"ー"},
        {Kind::Qwerty, 0, 0x02, u"1"},      {Kind::Qwerty, 0, 0x01, u""},   {Kind::Qwerty, 0, 0x91, u"＠"},
        {Kind::Qwerty, 1, 0x91, u"［"},     {Kind::Qwerty, 0, 0x33, u"，"}, {Kind::Dvorak, 0, 0x22, u"i"},
        {Kind::Dvorak, 0, 0x127, u"S"},     {Kind::Dvorak, 0, 0x92, u"ー"}, {Kind::Dvorak, 0, 0x11, u"，"},
        {Kind::Qwerty, 0, 0x39, u"\u3000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Filled(c.kind, 203, c.language)->GetKeyText(c.key), c.text) << c.key;
    }
}

// A version changed by another thread while dictionaries are filled: each dictionary still
// belongs to one version, never to a mix of two.
TEST(RomajiDictionary, InitReadsTheVersionOnce) {
    std::atomic<bool> stop{false};
    Version& version = PellumConst::GetInstance()->GetVersion();
    // The lambda captures stop and version by reference, so the thread has to be joined before
    // this function returns. The flag is tested between rounds, so a round once begun ends on 203.
    std::thread flipper([&] {
        while (!stop.load()) {
            version.SetEffectiveVersion(150);
            version.SetEffectiveVersion(203);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Built by hand instead of through Filled, whose VersionGuard would act on the same
        // version that the thread is changing.
        InputAutomatonBuilderQwerty builder;
        builder.Init(nullptr);
        const std::size_t size = builder.GetDictionary().size();
        // The sizes are the Qwerty counts for 203 and 150 in EntryCountsByVersion; a mixed table
        // could have 378 or 383. EXPECT lets the loop go on after a mismatch, whereas ASSERT would
        // return with the thread unjoined, and destroying a joinable std::thread terminates the
        // program.
        EXPECT_TRUE(size == 386 || size == 377) << size;
    }
    // The flag must be set before join, or the thread never leaves its loop and join never
    // returns.
    stop.store(true);
    flipper.join();
    // With the thread gone nothing races with this write, which leaves 203 in the shared
    // PellumConst instance for whatever runs next.
    version.SetEffectiveVersion(203);
}

} // namespace
