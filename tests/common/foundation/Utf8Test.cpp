// UTF-8 conversion and the system form of paths.
#include "platform/Utf8.h"
#include "common/foundation/SystemPath.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsAndReplacesBadInput) {
    const std::u16string text = u"a\u00e9\u3042\U0001F600z";
    EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80z");
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
    EXPECT_EQ(FromUtf8("\xC3"), u"\uFFFD");
    EXPECT_EQ(FromUtf8("\xC0\x80x"), u"\uFFFDx"); // overlong
    EXPECT_EQ(FromUtf8("\xE3\x81x"), u"\uFFFDx"); // cut short
    EXPECT_EQ(FromUtf8("\xFF"), u"\uFFFD");
}

TEST(SystemPath, BackslashesBecomeSlashes) {
    EXPECT_EQ(ToSystemPath(u"image\\title.png"), "image/title.png");
    EXPECT_EQ(ToSystemPath(u".\\chat\\日記.txt"), "./chat/\xE6\x97\xA5\xE8\xA8\x98.txt");
}

} // namespace
