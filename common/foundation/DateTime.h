// A calendar date and time of day (local time), with Julian day numbers and text forms.
#pragma once

#include <string>

class DateTime {
public:
    DateTime() = default;
    DateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
        : year(y), month(mo), day(d), hour(h), minute(mi), second(s) {}
    virtual ~DateTime() = default;
    DateTime(const DateTime&) = default;
    DateTime& operator=(const DateTime&) = default;

    // All six fields from the current local time.
    virtual void SetNow();
    // The Julian day number of the date (time ignored); impossible dates are not refused
    // (2009-02-30 is 2009-03-02).
    virtual int ToJulianDay() const;
    // Sets year, month and day from a Julian day number; the time stays.
    virtual void FromJulianDay(int julianDay);

    // "%04d" sep "%02d" sep "%02d" " " "%02d" tsep "%02d" tsep "%02d".
    std::u16string Format(const std::u16string& dateSeparator, const std::u16string& timeSeparator) const;
    // The inverse of Format. Text of another shape leaves the fields as they were: the date is
    // set only from exactly three parts, the time only from exactly three more. Never fails.
    void Parse(const std::u16string& text, const std::u16string& dateSeparator,
               const std::u16string& timeSeparator);

    bool operator==(const DateTime& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
               second == o.second;
    }

    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
