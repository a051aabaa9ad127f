// Gregorian rules shared by every part of the library: validity, month lengths,
// the day-number encoder and decoder.
#pragma once

#include <cstdint>

namespace lunacore {

// Day number of 0001-01-01 minus one: DecodeDate maps it to 0-0-0.
inline constexpr std::int64_t kZeroDate = -693594;
// Day number of 1970-01-01, to move between our day numbers and Unix days.
inline constexpr std::int64_t kUnixEpochDay = 25569;

inline constexpr std::uint16_t kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

inline constexpr std::int32_t kMonthFirstDayOfYear[2][12] = {
    {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
    {1, 32, 61, 92, 122, 153, 183, 214, 245, 275, 306, 336},
};

constexpr bool isLeapYear(std::uint32_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Only the low 16 bits of each argument count, taken as unsigned: a negative day is a
// large number and therefore invalid.
constexpr bool dateIsValid(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= kMonthDays[isLeapYear(year)][month - 1];
}

// Writes the day number of a valid date and returns true; leaves *out alone otherwise.
constexpr bool encodeDateChecked(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                                 std::int64_t* out) {
    if (!dateIsValid(year, month, day)) return false;
    const std::int64_t dayOfYear = kMonthFirstDayOfYear[isLeapYear(year)][month - 1] + day - 1;
    const std::int64_t y = year - 1;
    *out = dayOfYear + 365 * y + y / 4 - y / 100 + y / 400 - 693594;
    return true;
}

struct CivilDate {
    std::int64_t year;
    std::uint32_t month; // 1-12
    std::uint32_t day;   // 1-31
};

// Proleptic Gregorian date of any day number (days_from_civil inverted: eras of
// 400 years starting on 1 March, so the leap day is the last day of the era year).
constexpr CivilDate civilFromDayNumber(std::int64_t dayNumber) {
    const std::int64_t z = dayNumber - kUnixEpochDay + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;                                      // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                    // [0, 11]
    const auto day = static_cast<std::uint32_t>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<std::uint32_t>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

constexpr std::int64_t mustEncode(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    std::int64_t n = kZeroDate;
    encodeDateChecked(year, month, day, &n);
    return n;
}

} // namespace lunacore
