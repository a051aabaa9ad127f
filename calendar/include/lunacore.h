// lunacore: Gregorian and Chinese lunar calendar arithmetic for 1900-2100.
//
// Plain functions with C linkage and two small value types. Nothing here keeps
// state, allocates or throws; every function is reentrant.
//
// Day number: signed 64-bit count of days, day 0 = 1899-12-30, day 2 = 1900-01-01.
// Lunar dates: month 1-12 is always positive, a separate flag marks the leap month
// that follows the regular month of the same number.
#pragma once

#include <cstdint>

#if defined(LUNACORE_BUILD)
#define LUNACORE_API __attribute__((visibility("default")))
#else
#define LUNACORE_API
#endif

// Packed date-time; comparing packed values as unsigned numbers orders them
// chronologically. Bits: second 0-5, minute 6-11, hour 12-16, day 17-21,
// month 22-25, year 26-37 (modulo 4096), 38-63 reserved. All zero is null.
struct LUNACORE_API TMinuteTime {
    std::uint64_t value;

    TMinuteTime();
    TMinuteTime(long year, long month, long day, long hour, long minute, long second);
    // Trivial, so the value passes to and from the C functions as its 64 bits.
    TMinuteTime(const TMinuteTime& other) = default;

    TMinuteTime& operator=(const TMinuteTime& other);
    bool operator==(const TMinuteTime& other) const;
    bool operator==(const std::uint64_t& other) const;
    bool operator<(const TMinuteTime& other) const;
    bool operator<=(const TMinuteTime& other) const;
    bool operator>(const TMinuteTime& other) const;
    bool operator>=(const TMinuteTime& other) const;
    bool dateEqual(const TMinuteTime& other) const;
    bool dateEqual(const std::uint64_t& other) const;

    bool isNull() const;
    void clear();
    static TMinuteTime null();

    std::uint16_t getYear() const;
    void setYear(long year);
    TMinuteTime& setDateTime(long year, long month, long day, long hour, long minute, long second);
    // Leaves the value unchanged when the day number lies outside 0001-01-01..9999-12-31.
    TMinuteTime& setDate(const std::int64_t& dayNumber);
    TMinuteTime& setUInt64(std::uint64_t packed);
    const std::uint64_t& asUInt64() const;
    TMinuteTime& loadcurrentlocal();

    // The increments leave the value unchanged when its date is not a valid Gregorian date.
    TMinuteTime& incDay(int days);
    TMinuteTime& incWeek(long weeks);
    TMinuteTime& incMinute(std::int64_t minutes);
    TMinuteTime& incSecond(std::int64_t seconds);
    bool incMonth(long months, long fixDay);
};

// Lunar date: year, month 1-12, day 1-30, leap 1 for the leap month.
struct LUNACORE_API tpdate {
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
    std::int32_t leap;

    TMinuteTime asGDate() const;
    tpdate& loadcurrent();
    tpdate& fromGDate(int year, int month, int day);
    bool incMonth(std::int32_t months, std::int32_t fixDay);
};

extern "C" {

// ---- Gregorian and minute-time arithmetic ----

// An invalid date gives -693594, the day before 0001-01-01 (DecodeDate turns it into 0-0-0).
LUNACORE_API std::int64_t EncodeDate(std::int32_t year, std::int32_t month, std::int32_t day);
// Below -693594 writes 0-0-0 and returns 0; otherwise returns 1.
LUNACORE_API std::int32_t DecodeDate(std::int64_t dayNumber, std::uint16_t* year,
                                     std::uint16_t* month, std::uint16_t* day);
// An invalid start date returns 0 and writes nothing.
LUNACORE_API std::int32_t IncDate(std::int32_t year, std::int32_t month, std::int32_t day,
                                  std::uint16_t* outYear, std::uint16_t* outMonth,
                                  std::uint16_t* outDay, std::int64_t days);
LUNACORE_API std::int32_t GDateIsValid(std::int32_t year, std::int32_t month, std::int32_t day);
// A month outside 1-12 gives 0.
LUNACORE_API std::int32_t daysOfMonthG(std::int32_t year, std::int32_t month);
// A month outside 1-12 gives 0.
LUNACORE_API std::int32_t DayOfGYear(std::int32_t year, std::int32_t month, std::int32_t day);
LUNACORE_API std::int32_t DayOfWeek(std::int64_t dayNumber);
LUNACORE_API std::uint64_t EncodeMinuteTime(std::int32_t year, std::int32_t month, std::int32_t day,
                                            std::int32_t hour, std::int32_t minute,
                                            std::int32_t second);
LUNACORE_API void DecodeMinuteTime(std::uint64_t packed, std::int32_t* year, std::int32_t* month,
                                   std::int32_t* day, std::int32_t* hour, std::int32_t* minute,
                                   std::int32_t* second);
LUNACORE_API std::int32_t IncMonth(TMinuteTime* time, std::int32_t months, std::int32_t fixDay);
LUNACORE_API TMinuteTime IncWeek(TMinuteTime time, std::int32_t weeks);
LUNACORE_API TMinuteTime IncMinute(TMinuteTime time, std::int64_t minutes);
LUNACORE_API TMinuteTime IncSecond(TMinuteTime time, std::int64_t seconds);
// When either date is not a valid Gregorian date the difference is 0.
LUNACORE_API std::int64_t minutesDelta(TMinuteTime a, TMinuteTime b);
LUNACORE_API std::int64_t secondsDelta(TMinuteTime a, TMinuteTime b);
LUNACORE_API std::uint64_t FormatSecondsDelta(std::uint64_t seconds);

// ---- Lunar calendar, lunar years 1900-2100 (Gregorian 1900-01-31 .. 2101-01-28) ----

// -2 also for Gregorian 1900-01-01 .. 1900-01-30, which precede lunar 1900-01-01.
LUNACORE_API std::int32_t GDateToPDate(std::int32_t year, std::int32_t month, std::int32_t day,
                                       std::int32_t* lunarYear, std::int32_t* lunarMonth,
                                       std::int32_t* lunarDay, std::int32_t* leap);
// A year outside 1900-2100 or a month outside 1-12 gives -2 and writes nothing.
LUNACORE_API std::int32_t PDateToGDate(std::int32_t year, std::int32_t month, std::int32_t day,
                                       std::int32_t leap, std::int32_t* gYear, std::int32_t* gMonth,
                                       std::int32_t* gDay);
LUNACORE_API std::int32_t PDateIsValid(std::int32_t year, std::int32_t month, std::int32_t day,
                                       std::int32_t leap);
// A year outside 1900-2100 or a month outside 1-12 gives 0.
LUNACORE_API std::int32_t getPMonthDays(std::int32_t year, std::int32_t month, std::int32_t leap);
// A year outside 1900-2100 gives 0.
LUNACORE_API std::int32_t GetLeapMonthInPYear(std::int32_t year);
// A walk that would leave lunar 1900-2100 (or starts outside it, or from an
// inconsistent position) returns 0 and leaves all four values unchanged.
LUNACORE_API std::int32_t incPMonth(std::int32_t* year, std::int32_t* month, std::int32_t* day,
                                    std::int32_t* leap, std::int32_t months, std::int32_t fixDay);
LUNACORE_API std::int32_t DaysBetweenPDate(std::int32_t year1, std::int32_t month1,
                                           std::int32_t day1, std::int32_t leap1,
                                           std::int32_t year2, std::int32_t month2,
                                           std::int32_t day2, std::int32_t leap2);

// ---- Recurrence finders and solar terms ----
// Weekdays: 1 Monday .. 7 Sunday. A weekday outside 1-7 or a month outside 1-12 gives 0.

LUNACORE_API std::int32_t weeksInMonth(std::int32_t year, std::int32_t month);
LUNACORE_API std::int64_t getDateByWeeksday(std::int32_t year, std::int32_t month, std::int32_t row,
                                            std::int32_t weekday);
LUNACORE_API std::int64_t getDateByWeekdays(std::int32_t year, std::int32_t month, std::int32_t n,
                                            std::int32_t weekday);
LUNACORE_API std::int64_t lastweekDayDate(std::int32_t year, std::int32_t month,
                                          std::int32_t weekday);
LUNACORE_API std::int32_t findGDateInDay(std::int32_t* year, std::int32_t* month,
                                         std::int32_t* day);
LUNACORE_API std::int32_t findGDateInMonthDay(std::int32_t* year, std::int32_t* month,
                                              std::int32_t* day);
LUNACORE_API std::int32_t findPDateInDay(std::int32_t* year, std::int32_t* month,
                                         std::int32_t* day);
LUNACORE_API std::int32_t findPDateInMonthDay(std::int32_t* year, std::int32_t* month,
                                              std::int32_t* day);
// Term 0 is 小寒 .. 23 冬至. A year outside 1900-2100 gives the null value too.
LUNACORE_API TMinuteTime getLunarTermDay(std::int32_t year, std::uint32_t term);

} // extern "C"
