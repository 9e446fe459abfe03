// Romaji spelling preferences: the 19-byte form, learning and the allowed-spelling test.
#include "input/RomanCustom.h"

#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using typing::Rules;

// Options 5, 6 and 14 are set and the other sixteen are clear. Many expected values below are
// built as changes to this string, so a new default has to be entered here and in the byte array
// of FreshObjectSavesTheDefaultBytes.
const std::string kDefaults = "0000011000000010000";

// The options as 19 characters '0' and '1', option 0 first.
std::string Options(const InputCustom& custom) {
    // The buffer is larger than the 19 bytes a RomanCustom saves. Starting length at -1 means that
    // a Save which leaves it alone gives an empty string, and so a failed comparison instead of a
    // plausible one.
    std::uint8_t bytes[32] = {};
    int length = -1;
    custom.Save(bytes, length);
    std::string text;
    for (int i = 0; i < length; ++i) {
        // A byte other than 0 or 1 becomes ?, which occurs in none of the expected strings, so a
        // Save that wrote 2 for a set option would fail.
        text += bytes[i] == 1 ? '1' : (bytes[i] == 0 ? '0' : '?');
    }
    return text;
}

// The string goes through Load, so the object ends up as stored preferences would leave it. 19
// characters decide all the options; with fewer, the rest stay at their defaults, because Load
// keeps an option for which it gets no byte.
RomanCustom WithOptions(const std::string& options) {
    std::vector<std::uint8_t> bytes;
    for (char c : options) {
        bytes.push_back(c == '1' ? 1 : 0);
    }
    RomanCustom custom;
    custom.Load(bytes.data(), static_cast<int>(bytes.size()));
    return custom;
}

// The defaults with the given options changed.
std::string Defaults(std::initializer_list<std::pair<int, char>> changes) {
    // Works on a copy of the defaults. Changes apply in list order, so the last one for an index
    // wins, and an index must lie from 0 to 18, as operator[] does not check it. For example, {2,
    // '1'} and {14, '0'} give 0010011000000000000.
    std::string options = kDefaults;
    for (const auto& [index, value] : changes) {
        options[index] = value;
    }
    return options;
}

TEST(RomanCustom, FreshObjectSavesTheDefaultBytes) {
    RomanCustom custom;
    EXPECT_EQ(custom.GetSize(), 19);
    // Exactly as long as the saved form, so Save has no room for a twentieth byte.
    std::uint8_t bytes[19];
    int length = 0;
    custom.Save(bytes, length);
    EXPECT_EQ(length, 19);
    // Spelled out as bytes, apart from kDefaults and Options, so that a mistake in either of them
    // cannot hide a changed default.
    const std::uint8_t expected[19] = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 19),
              std::vector<std::uint8_t>(expected, expected + 19));
}

TEST(RomanCustom, LoadShortLongAndOddData) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string before;
        std::string after;
    };
    const std::string allSet(19, '1');
    // Load replaces as many options as it has bytes, up to 19, and keeps the rest: a single 0 on a
    // full set clears option 0 alone. A byte sets its option just when it equals 1, so {2, 0xFF,
    // 1, 0x81} gives 0010 for the first four, where a test for nonzero would give 1111.
    const Case cases[] = {
        {"nothing keeps everything", {}, allSet, allSet},
        {"18 bytes keep option 18", std::vector<std::uint8_t>(18, 0), allSet, std::string(18, '0') + "1"},
        {"1 byte", {0}, allSet, "0" + std::string(18, '1')},
        {"19 ones", std::vector<std::uint8_t>(19, 1), kDefaults, allSet},
        {"surplus ignored", std::vector<std::uint8_t>(40, 1), kDefaults, allSet},
        {"only 1 reads as set", {2, 0xFF, 1, 0x81}, allSet, "0010" + std::string(15, '1')},
    };
    for (const Case& c : cases) {
        RomanCustom custom = WithOptions(c.before);
        // Confirms the starting state, so that a failure of the second comparison points to the
        // Load under test and not to the helper.
        ASSERT_EQ(Options(custom), c.before) << c.name;
        custom.Load(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Options(custom), c.after) << c.name;
    }
    RomanCustom custom;
    // A null pointer is acceptable when the length is zero or negative: the options keep their
    // defaults.
    custom.Load(nullptr, 0);
    custom.Load(nullptr, -3);
    EXPECT_EQ(Options(custom), kDefaults);
}

TEST(RomanCustom, SaveAndLoadRoundTrip) {
    // Neighbouring options differ in this pattern, and it is not the default, so a shift by one
    // place or a Load that does nothing would show.
    const RomanCustom original = WithOptions("1010101010101010101");
    std::uint8_t bytes[19];
    int length = 0;
    original.Save(bytes, length);
    RomanCustom copy;
    copy.Load(bytes, length);
    EXPECT_EQ(Options(copy), "1010101010101010101");
    const RomanCustom copied(original);
    EXPECT_EQ(Options(copied), "1010101010101010101");
}

TEST(RomanCustom, LearnSetsOptionsInItsOrder) {
    struct Case {
        const char* name;
        // Edges are learned in the order listed. Where opposing rules share one edge, the winner
        // is fixed: 30 with 31 leaves option 15 set, and 0 with 32 sets option 16 while option 0
        // stays clear. On separate edges the later one wins, so 32 followed by 0 clears 16 and
        // sets 0.
        std::vector<RuleBits> edges;
        std::string options;
    };
    // Rule 2 sets option 1 and rule 3 clears it, so shi then si returns to the defaults. An edge
    // can touch several options: cya, with 5, 27 and 28, sets 13 and clears 14. A tya after it
    // sets 14 again but leaves 13 set, which is why that row differs from the defaults in option
    // 13 alone.
    const Case cases[] = {
        {"si", {Rules({3, 35})}, kDefaults},
        {"shi", {Rules({2, 35})}, Defaults({{1, '1'}})},
        {"shi then si", {Rules({2}), Rules({3})}, kDefaults},
        {"si then shi", {Rules({3}), Rules({2})}, Defaults({{1, '1'}})},
        {"both small rules: 30 wins", {Rules({30, 31})}, Defaults({{15, '1'}})},
        {"nn then xn", {Rules({0})}, Defaults({{0, '1'}})},
        {"0 and 32", {Rules({0, 32})}, Defaults({{16, '1'}})},
        {"nn after xn", {Rules({32}), Rules({0})}, Defaults({{0, '1'}})},
        {"single n", {Rules({0}), Rules({1})}, kDefaults},
        {"cha", {Rules({4, 27, 29})}, Defaults({{2, '1'}, {14, '0'}})},
        {"cya", {Rules({5, 27, 28})}, Defaults({{13, '1'}, {14, '0'}})},
        {"cya then tya", {Rules({5, 27, 28}), Rules({26})}, Defaults({{13, '1'}})},
        {"ca then ka", {Rules({34}), Rules({35})}, kDefaults},
        {"ca", {Rules({34})}, Defaults({{17, '1'}})},
        {"jya", {Rules({23, 36})}, Defaults({{18, '1'}})},
        {"zya", {Rules({22})}, Defaults({{11, '1'}})},
        {"la lyi", {Rules({12}), Rules({12, 14})}, Defaults({{6, '0'}, {7, '1'}})},
        {"tsu fu zi vye qwa kwa fya",
         {Rules({6}), Rules({8}), Rules({10}), Rules({16}), Rules({18}), Rules({20}), Rules({24})},
         Defaults({{3, '1'}, {4, '1'}, {5, '0'}, {8, '1'}, {9, '1'}, {10, '1'}, {12, '1'}})},
        {"qa", {Rules({18}), Rules({20}), Rules({19, 21})}, kDefaults},
        {"no rules", {RuleBits()}, kDefaults},
    };
    for (const Case& c : cases) {
        // A fresh object for each row keeps rows independent, while the edges within a row build
        // on one another.
        RomanCustom custom;
        for (const RuleBits& rules : c.edges) {
            custom.Learn(rules);
        }
        EXPECT_EQ(Options(custom), c.options) << c.name;
    }
}

TEST(RomanCustom, IsAllowedByOptions) {
    struct Case {
        std::string options;
        // Some choices depend on two options: 19 with 21 is allowed while 9 and 10 are both clear
        // and refused once either is set. Option 7 is one-sided: clear, it admits 13 with 14 as
        // well as 13 with 15; set, it refuses the pair with 15. 30 beside 31 is treated as 30, the
        // same winner as in Learn.
        RuleBits rules;
        bool allowed;
    };
    const std::string d = kDefaults;
    // An edge can carry several rules, and one may decide over another. {2, 35} is refused by
    // default although 35 alone is allowed; with options 1 and 17 both set it is allowed although
    // 35 alone would be refused. In the same way cha, with 4, 27 and 29, is allowed once option 14
    // is clear, even though option 2 is still clear and would refuse rule 4 alone. An edge without
    // rules is allowed whatever the options.
    const Case cases[] = {
        {d, {}, true},
        {std::string(19, '1'), {}, true},
        {std::string(19, '0'), {}, true},
        {d, Rules({3, 35}), true},      // si
        {d, Rules({2, 35}), false},     // shi
        {d, Rules({35}), true},         // ka
        {d, Rules({34}), false},        // ca
        {d, Rules({5}), true},          // ti
        {d, Rules({4}), false},         // chi
        {d, Rules({7}), true},          // tu
        {d, Rules({6}), false},         // tsu
        {d, Rules({9}), true},          // hu
        {d, Rules({8}), false},         // fu
        {d, Rules({11}), true},         // ji
        {d, Rules({10}), false},        // zi
        {d, Rules({13}), true},         // xa
        {d, Rules({12}), false},        // la
        {d, Rules({13, 15}), true},     // xi
        {d, Rules({13, 14}), true},     // xyi: option 7 clear refuses neither form
        {d, Rules({17}), true},         // vi
        {d, Rules({16}), false},        // vye
        {d, Rules({19, 21}), true},     // qa for クァ
        {d, Rules({18}), false},        // qwa
        {d, Rules({20}), false},        // kwa
        {d, Rules({19}), true},         // qyi
        {d, Rules({22}), false},        // zya
        {d, Rules({23, 37}), true},     // ja
        {d, Rules({23, 36}), false},    // jya
        {d, Rules({23}), false},        // je: rule 23 alone is never a match
        {d, Rules({25}), true},         // fa
        {d, Rules({24}), false},        // fya
        {d, Rules({26}), true},         // tya
        {d, Rules({4, 27, 29}), false}, // cha
        {d, Rules({5, 27, 28}), false}, // cya
        {d, Rules({33}), true},         // nn
        {d, Rules({32}), false},        // xn
        {d, Rules({30}), false},
        {d, Rules({31}), true},
        {d, Rules({0}), false},
        {d, Rules({1}), true},
        {d, Rules({1, 11}), true},
        {d, Rules({2, 35, 30}), false},
        {d, Rules({3, 31}), true},                     // sya
        {Defaults({{1, '1'}}), Rules({2, 35}), true},  // shi
        {Defaults({{1, '1'}}), Rules({3, 35}), false}, // si
        {Defaults({{1, '1'}}), Rules({35}), true},     // ka, whatever the others
        {Defaults({{17, '1'}}), Rules({34}), true},    // ca
        {Defaults({{17, '1'}}), Rules({35}), false},   // ka
        {Defaults({{17, '1'}, {1, '1'}}), Rules({2, 35}), true},
        {Defaults({{15, '1'}}), Rules({30}), true},
        {Defaults({{15, '1'}}), Rules({31}), false},
        {Defaults({{15, '1'}}), Rules({30, 31}), true},
        {d, Rules({30, 31}), false},
        {Defaults({{0, '1'}}), Rules({0}), true},
        {Defaults({{0, '1'}}), Rules({1}), false},
        {Defaults({{18, '1'}}), Rules({23, 36}), true},
        {Defaults({{18, '1'}}), Rules({23, 37}), false},
        {Defaults({{13, '1'}, {14, '0'}}), Rules({5, 27, 28}), true},  // cya
        {Defaults({{13, '1'}, {14, '0'}}), Rules({4, 27, 29}), false}, // cha
        {Defaults({{13, '1'}, {14, '0'}}), Rules({26}), false},        // tya
        {Defaults({{14, '0'}}), Rules({4, 27, 29}), true},             // cha
        {Defaults({{9, '1'}}), Rules({18}), true},
        {Defaults({{9, '1'}}), Rules({19, 21}), false},
        {Defaults({{10, '1'}}), Rules({20}), true},
        {Defaults({{10, '1'}}), Rules({19, 21}), false},
        {Defaults({{7, '1'}}), Rules({13, 15}), false},
        {Defaults({{7, '1'}}), Rules({13, 14}), true},
        {Defaults({{6, '0'}}), Rules({12}), true},
        {Defaults({{6, '0'}}), Rules({13}), false},
        {Defaults({{16, '1'}}), Rules({32}), true},
        {Defaults({{16, '1'}}), Rules({33}), false},
        {Defaults({{11, '1'}}), Rules({22}), true},
        {Defaults({{12, '1'}}), Rules({24}), true},
        {Defaults({{8, '1'}}), Rules({16}), true},
    };
    for (const Case& c : cases) {
        // The options are loaded afresh for each row and IsAllowed is asked directly, so these
        // results do not depend on Learn.
        EXPECT_EQ(WithOptions(c.options).IsAllowed(c.rules), c.allowed)
            << c.options << " " << c.rules.to_string();
    }
}

TEST(InputCustom, BaseAllowsEverythingAndStoresNothing) {
    InputCustom base;
    EXPECT_EQ(base.GetSize(), 0);
    // Tries rules 0 to 37 one at a time; 37 is the highest number used in these tests. The full
    // set after the loop also contains pairs such as 2 and 3, which RomanCustom treats as
    // opposites.
    for (int n = 0; n < 38; ++n) {
        EXPECT_TRUE(base.IsAllowed(Rules({n})));
    }
    EXPECT_TRUE(base.IsAllowed(RuleBits().set()));
    // Nonzero fillers make a write visible: length must go from 5 to 0 while the first byte keeps
    // its 7.
    std::uint8_t bytes[4] = {7, 7, 7, 7};
    int length = 5;
    base.Save(bytes, length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(bytes[0], 7);
    // The base class has no options for Learn or Load to change, so these two calls merely have to
    // return.
    base.Learn(Rules({1}));
    base.Load(bytes, 4);
}

} // namespace
