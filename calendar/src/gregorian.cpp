// Day numbers, Gregorian validity, month lengths, weekdays.
#include "gregorian_rules.h"
#include "lunacore.h"

using namespace lunacore;

extern "C" {

// Starting from kZeroDate means any date encodeDateChecked rejects comes back as -693594;
// 1900-01-01 gives 1 + 693595 - 693594 = 2.
std::int64_t EncodeDate(std::int32_t year, std::int32_t month, std::int32_t day) {
    std::int64_t n = kZeroDate;
    encodeDateChecked(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                      static_cast<std::uint16_t>(day), &n);
    return n;
}

std::int32_t DecodeDate(std::int64_t dayNumber, std::uint16_t* year, std::uint16_t* month,
                        std::uint16_t* day) {
    // Every number at or below kZeroDate decodes to 0-0-0, but only kZeroDate itself, the value
    // EncodeDate gives an invalid date, counts as success.
    if (dayNumber <= kZeroDate) {
        *year = *month = *day = 0;
        return dayNumber == kZeroDate ? 1 : 0;
    }
    const CivilDate c = civilFromDayNumber(dayNumber);
    *year = static_cast<std::uint16_t>(c.year);
    *month = static_cast<std::uint16_t>(c.month);
    *day = static_cast<std::uint16_t>(c.day);
    return 1;
}

std::int32_t IncDate(std::int32_t year, std::int32_t month, std::int32_t day,
                     std::uint16_t* outYear, std::uint16_t* outMonth, std::uint16_t* outDay,
                     std::int64_t days) {
    std::int64_t n = 0;
    // Only the start date is checked; the DecodeDate result is ignored, so a sum at or below
    // kZeroDate still returns 1 with 0-0-0 written.
    if (!encodeDateChecked(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                           static_cast<std::uint16_t>(day), &n))
        return 0;
    DecodeDate(n + days, outYear, outMonth, outDay);
    return 1;
}

std::int32_t GDateIsValid(std::int32_t year, std::int32_t month, std::int32_t day) {
    return dateIsValid(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                       static_cast<std::uint16_t>(day));
}

std::int32_t daysOfMonthG(std::int32_t year, std::int32_t month) {
    if (month < 1 || month > 12) return 0;
    // The leap flag picks the row, so February 2024 gives 29 and February 1900 gives 28.
    return kMonthDays[isLeapYear(static_cast<std::uint32_t>(year))][month - 1];
}

std::int32_t DayOfGYear(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (month < 1 || month > 12) return 0;
    // For 2024-03-01 the leap row gives 61 + 1 - 1 = 61.
    return kMonthFirstDayOfYear[isLeapYear(static_cast<std::uint32_t>(year))][month - 1] + day - 1;
}

std::int32_t DayOfWeek(std::int64_t dayNumber) {
    // Day number -693594 + 7k is a Sunday; the remainder is taken non-negative so days
    // before 0001-01-01 keep the weekly rhythm.
    std::int64_t r = (dayNumber + 693594) % 7;
    // For -693595 the remainder is -1, raised to 6, a Saturday.
    if (r < 0) r += 7;
    // Day 2 (1900-01-01) leaves 1, Monday; remainder 0 is Sunday, reported as 7.
    return r == 0 ? 7 : static_cast<std::int32_t>(r);
}

} // extern "C"
