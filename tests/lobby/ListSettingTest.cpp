// The keyword and ignore lists kept in one setting each: joining, reading, and their round trip.
#include "lobby/ListSetting.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::u16string>;

TEST(ListSetting, JoinAndSplitRoundTrip) {
    const struct {
        List items;
        std::u16string text;
    } cases[] = {
        {{}, u""},
        {{u"a"}, u"a"},
        {{u"a", u"b"}, u"a\\nb"},
        {{u"C:\\chat\\"}, u"C:\\\\chat\\\\"},
        {{u"\\", u"\\n"}, u"\\\\\\n\\\\n"}, // a backslash item, then one that looks like a separator
        {{u"a", u"", u"b"}, u"a\\n\\nb"},
        {{u"a", u""}, u"a\\n"}, // an empty last item survives
        {{u"ゲーム", u"対戦 募集"}, u"ゲーム\\n対戦 募集"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListSetting::Join(c.items), c.text);
        EXPECT_EQ(ListSetting::Split(c.text), c.items);
    }
}

TEST(ListSetting, ReadingDropsUnknownEscapes) {
    const struct {
        std::u16string text;
        List items;
    } cases[] = {
        {u"a\\tb", {u"ab"}},  // backslash and "t" dropped
        {u"ab\\", {u"ab"}},   // a backslash at the very end dropped
        {u"\\n", {u"", u""}}, // two empty items
        {u"\\x\\n\\y", {u"", u""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListSetting::Split(c.text), c.items);
    }
}

} // namespace
