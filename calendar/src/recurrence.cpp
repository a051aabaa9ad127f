// Week rows of a month, n-th weekdays, and the next month or year holding a given day.
#include "gregorian_rules.h"
#include "lunacore.h"
#include "lunar_table.h"

using namespace lunacore;

namespace {

// The month's 1st as a day number, its weekday and its length; false for a month the
// encoder rejects. Year and month pass through the encoder's low-16-bit rule.
struct MonthShape {
    std::int64_t first;
    int firstWeekday;
    int days;
    int lastRow; // (d + f - 2) div 7: the index of the month's last week row
};

bool monthShape(std::int32_t year, std::int32_t month, MonthShape* shape) {
    const auto y = static_cast<std::uint16_t>(year);
    const auto m = static_cast<std::uint16_t>(month);
    if (!encodeDateChecked(y, m, 1, &shape->first)) return false;
    shape->firstWeekday = DayOfWeek(shape->first);
    shape->days = kMonthDays[isLeapYear(y)][m - 1];
    shape->lastRow = (shape->days + shape->firstWeekday - 2) / 7;
    return true;
}

bool weekdayInRange(int weekday) {
    return weekday >= 1 && weekday <= 7;
}
bool monthInRange(std::int32_t month) {
    return month >= 1 && month <= 12;
}

// Year arithmetic that wraps instead of overflowing for absurd years.
std::int32_t yearPlus(std::int32_t year, int i) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(year) + i);
}

std::int64_t dayOrZero(const MonthShape& s, int day) {
    return day >= 1 && day <= s.days ? s.first + day - 1 : 0;
}

bool lunarDayExists(std::int32_t year, std::int32_t month, std::int32_t day) {
    return year >= kFirstLunarYear && year <= kLastLunarYear && month >= 1 && month <= 12 &&
           day >= 1 && day <= regularMonthDays(year - kFirstLunarYear, month);
}

bool gregorianDayExists(std::int32_t year, std::int32_t month, std::int32_t day) {
    return GDateIsValid(year, month, day) != 0;
}

using DayExists = bool (*)(std::int32_t year, std::int32_t month, std::int32_t day);

// Month by month from the given one, until `yearChanges` year ends have been passed: the first
// month that has the day. Writes year and month back and returns 1; 0 and nothing written
// when none has it or a pointer is null.
std::int32_t findInMonths(std::int32_t* year, std::int32_t* month, std::int32_t* day,
                          int yearChanges, DayExists exists) {
    if (!year || !month || !day || !monthInRange(*month)) return 0;
    std::int32_t y = *year, m = *month;
    for (int passed = 0; passed < yearChanges;) {
        if (exists(y, m, *day)) {
            *year = y;
            *month = m;
            return 1;
        }
        if (++m > 12) {
            m = 1;
            y = yearPlus(y, 1);
            ++passed;
        }
    }
    return 0;
}

// Year by year over 60 years from the given one: the first year whose month has the day.
std::int32_t findInYears(std::int32_t* year, std::int32_t* month, std::int32_t* day,
                         DayExists exists) {
    if (!year || !month || !day) return 0;
    for (int i = 0; i < 60; ++i) {
        if (exists(yearPlus(*year, i), *month, *day)) {
            *year = yearPlus(*year, i);
            return 1;
        }
    }
    return 0;
}

} // namespace

extern "C" {

std::int32_t weeksInMonth(std::int32_t year, std::int32_t month) {
    MonthShape s{};
    return monthShape(year, month, &s) ? s.lastRow + 1 : 0;
}

std::int64_t getDateByWeeksday(std::int32_t year, std::int32_t month, std::int32_t row,
                               std::int32_t weekday) {
    const int n = static_cast<std::uint8_t>(row);
    const int w = static_cast<std::uint8_t>(weekday);
    MonthShape s{};
    if (!weekdayInRange(w) || !monthShape(year, month, &s)) return 0;
    if (n > s.lastRow) return 0;
    return dayOrZero(s, w - s.firstWeekday + 1 + 7 * n);
}

std::int64_t getDateByWeekdays(std::int32_t year, std::int32_t month, std::int32_t n,
                               std::int32_t weekday) {
    const int k = static_cast<std::uint8_t>(n);
    const int w = static_cast<std::uint8_t>(weekday);
    MonthShape s{};
    if (!weekdayInRange(w) || !monthShape(year, month, &s)) return 0;
    if (k == 0 && w >= s.firstWeekday) return s.first + w - s.firstWeekday;
    if (k > s.lastRow) return 0;
    return dayOrZero(s, w - s.firstWeekday + 8 + 7 * (w >= s.firstWeekday ? k - 1 : k));
}

std::int64_t lastweekDayDate(std::int32_t year, std::int32_t month, std::int32_t weekday) {
    const int w = static_cast<std::uint8_t>(weekday);
    MonthShape s{};
    if (!weekdayInRange(w) || !monthShape(year, month, &s)) return 0;
    return dayOrZero(s, w - s.firstWeekday + 1 + 7 * s.lastRow);
}

std::int32_t findGDateInDay(std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    return findInMonths(year, month, day, 5, gregorianDayExists);
}

std::int32_t findGDateInMonthDay(std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    return findInYears(year, month, day, gregorianDayExists);
}

std::int32_t findPDateInDay(std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    return findInMonths(year, month, day, 2, lunarDayExists);
}

std::int32_t findPDateInMonthDay(std::int32_t* year, std::int32_t* month, std::int32_t* day) {
    return findInYears(year, month, day, lunarDayExists);
}

} // extern "C"
