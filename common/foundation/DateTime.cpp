// A calendar date and time of day (local time), with Julian day numbers and text forms.
#include "common/foundation/DateTime.h"

#include "common/foundation/StringHelper.h"

#include <ctime>
#include <vector>

void DateTime::SetNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}

int DateTime::ToJulianDay() const {
    // Integer divisions truncate toward zero, as the formula needs. Worked in 64 bits so that a
    // hostile year cannot overflow; the result is cut back to 32 bits.
    const long long y = year, m = month, d = day;
    const long long a = (m - 14) / 12;
    const long long jd = (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
                         (3 * ((y + 4900 + a) / 100)) / 4 + d - 32075;
    return static_cast<int>(jd);
}

void DateTime::FromJulianDay(int julianDay) {
    long long l = static_cast<long long>(julianDay) + 68569;
    const long long n = (4 * l) / 146097;
    l = l - (146097 * n + 3) / 4;
    const long long i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    const long long k = (80 * l) / 2447;
    day = static_cast<int>(l - (2447 * k) / 80);
    l = k / 11;
    month = static_cast<int>(k + 2 - 12 * l);
    year = static_cast<int>(100 * (n - 49) + i + l);
}

namespace {

std::u16string Pad(int value, int width) {
    std::u16string digits = IntToString(value < 0 ? -value : value);
    std::u16string result = value < 0 ? u"-" : u"";
    // printf pads the sign and digits together to the width.
    const int used = static_cast<int>(digits.size() + result.size());
    for (int i = used; i < width; ++i) {
        result.push_back(u'0');
    }
    return result + digits;
}

} // namespace

std::u16string DateTime::Format(const std::u16string& dateSeparator,
                                const std::u16string& timeSeparator) const {
    return Pad(year, 4) + dateSeparator + Pad(month, 2) + dateSeparator + Pad(day, 2) + u" " + Pad(hour, 2) +
           timeSeparator + Pad(minute, 2) + timeSeparator + Pad(second, 2);
}

void DateTime::Parse(const std::u16string& text, const std::u16string& dateSeparator,
                     const std::u16string& timeSeparator) {
    std::vector<std::u16string> parts;
    SplitString(text, u" ", parts);
    if (parts.size() != 2) {
        return;
    }
    std::vector<std::u16string> date;
    SplitString(parts[0], dateSeparator, date);
    if (date.size() != 3) {
        return;
    }
    year = StringToInt(date[0]);
    month = StringToInt(date[1]);
    day = StringToInt(date[2]);
    std::vector<std::u16string> time;
    SplitString(parts[1], timeSeparator, time);
    if (time.size() == 3) {
        hour = StringToInt(time[0]);
        minute = StringToInt(time[1]);
        second = StringToInt(time[2]);
    }
}
