// Colours, dates with Julian day numbers and their text forms, rectangles.
#include "common/foundation/Color.h"
#include "common/foundation/DateTime.h"
#include "common/foundation/Rect.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Color, ComponentsAreClampedAndPacked) {
    const Color c(-5, 300, 128);
    EXPECT_EQ(c.GetRed(), 0);
    EXPECT_EQ(c.GetGreen(), 255);
    EXPECT_EQ(c.GetBlue(), 128);
    EXPECT_EQ(c.ToColorRef(), 0x80FF00u);
    EXPECT_EQ(Color::FromColorRef(0x123456), Color(0x56, 0x34, 0x12));
}

TEST(Rect, WidthAndHeight) {
    const Rect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
}

TEST(DateTime, JulianDayNumbers) {
    EXPECT_EQ(DateTime(2000, 1, 1).ToJulianDay(), 2451545);
    EXPECT_EQ(DateTime(2009, 2, 30).ToJulianDay(), DateTime(2009, 3, 2).ToJulianDay());
    EXPECT_EQ(DateTime(2008, 3, 1).ToJulianDay() - DateTime(2008, 2, 28).ToJulianDay(), 2);
    EXPECT_EQ(DateTime(1970, 1, 1).ToJulianDay(), 2440588);
}

TEST(DateTime, FromJulianDayInvertsEveryDayOfFourCenturies) {
    for (int jd = DateTime(1900, 1, 1).ToJulianDay(); jd <= DateTime(2300, 12, 31).ToJulianDay(); ++jd) {
        DateTime d(0, 0, 0, 21, 5, 9);
        d.FromJulianDay(jd);
        ASSERT_EQ(d.ToJulianDay(), jd);
        ASSERT_EQ(d.hour, 21); // time left alone
    }
    DateTime leap;
    leap.FromJulianDay(DateTime(2008, 2, 29).ToJulianDay());
    EXPECT_EQ(leap, DateTime(2008, 2, 29));
}

TEST(DateTime, Format) {
    EXPECT_EQ(DateTime().Format(u"/", u":"), u"0000/00/00 00:00:00");
    EXPECT_EQ(DateTime(2009, 3, 7, 21, 5, 9).Format(u"/", u":"), u"2009/03/07 21:05:09");
    EXPECT_EQ(DateTime(2009, 3, 7, 21, 5, 9).Format(u"-", u"."), u"2009-03-07 21.05.09");
    EXPECT_EQ(DateTime(-5, 3, 7).Format(u"/", u":"), u"-005/03/07 00:00:00");
}

TEST(DateTime, Parse) {
    const DateTime start(1, 2, 3, 4, 5, 6);
    struct {
        const char16_t* text;
        DateTime expected;
    } const cases[] = {
        {u"2009/3/7 21:05:09", DateTime(2009, 3, 7, 21, 5, 9)},
        {u"2009/03/07", start},
        {u"2009/03 21:05:09", start},
        {u"2009/03/07 21:05", DateTime(2009, 3, 7, 4, 5, 6)},
        {u"a/b/c x:y:z", DateTime(0, 0, 0, 0, 0, 0)},
        {u"2009/03/07  21:05:09", start},
        {u"", start},
    };
    for (const auto& c : cases) {
        DateTime d = start;
        d.Parse(c.text, u"/", u":");
        EXPECT_EQ(d, c.expected);
    }
    DateTime round;
    round.Parse(DateTime(2026, 12, 17, 0, 23, 7).Format(u"/", u":"), u"/", u":");
    EXPECT_EQ(round, DateTime(2026, 12, 17, 0, 23, 7));
}

TEST(DateTime, SetNowIsLocalTime) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime d;
    d.SetNow();
    EXPECT_EQ(d.year, local.tm_year + 1900);
    EXPECT_EQ(d.month, local.tm_mon + 1);
    EXPECT_GE(d.day, 1);
    EXPECT_LE(d.hour, 23);
}

} // namespace
