// Conversion between Gregorian and lunar dates, lunar validity, month lengths and
// stepping by lunar months, all over the compile-time layout of the year table.
#include "gregorian_rules.h"
#include "lunacore.h"
#include "lunar_table.h"

using namespace lunacore;

namespace {

bool yearInTable(std::int32_t year) {
    return year >= kFirstLunarYear && year <= kLastLunarYear;
}

// Position of a month in its year's sequence (leap L sits right after regular L).
int sequenceIndex(int index, int month, bool leap) {
    const int leapMonth = leapMonthOf(index);
    if (leap) return month;
    return month - 1 + (leapMonth != 0 && leapMonth < month ? 1 : 0);
}

void writeIfSet(std::int32_t* out, std::int32_t v) {
    if (out) *out = v;
}

// Day number of a lunar date whose year and month lie in the table; the day is not
// checked against the month's length.
std::int64_t lunarDayNumber(int index, int month, bool leap, std::int32_t day) {
    return kLayout.yearStart[index] + kLayout.monthStart[index][sequenceIndex(index, month, leap)] +
           static_cast<std::int64_t>(day) - 1;
}

// 1 with the day number of a lunar date, -1 for a leap flag on a month that is not the
// year's leap month, -2 for a year or month outside the table.
int toDayNumber(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t leap,
                std::int64_t* out) {
    if (!yearInTable(year) || month < 1 || month > 12) return -2;
    const int index = year - kFirstLunarYear;
    if (leap != 0 && month != leapMonthOf(index)) return -1;
    *out = lunarDayNumber(index, month, leap != 0, day);
    return 1;
}

} // namespace

extern "C" {

std::int32_t GDateToPDate(std::int32_t year, std::int32_t month, std::int32_t day,
                          std::int32_t* lunarYear, std::int32_t* lunarMonth, std::int32_t* lunarDay,
                          std::int32_t* leap) {
    writeIfSet(lunarYear, 1899);
    writeIfSet(lunarMonth, 1);
    writeIfSet(lunarDay, 1);
    writeIfSet(leap, 0);
    if (year < kFirstLunarYear || year > kLastLunarYear) return -2;
    std::int64_t dayNumber = 0;
    if (!encodeDateChecked(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                           static_cast<std::uint16_t>(day), &dayNumber))
        return -1;
    if (dayNumber < kLayout.yearStart[0]) return -2;

    // A lunar year averages 365.2422 days; the estimate is off by at most one year.
    int index = static_cast<int>((dayNumber - kLayout.yearStart[0]) * 10000 / 3652422);
    if (index >= kLunarYears) index = kLunarYears - 1;
    while (kLayout.yearStart[index] > dayNumber)
        --index;
    while (kLayout.yearStart[index + 1] <= dayNumber)
        ++index;

    const auto offset = static_cast<int>(dayNumber - kLayout.yearStart[index]);
    const auto& starts = kLayout.monthStart[index];
    int j = offset / 30; // months have at least 29 days: j never overshoots by more than 0
    while (starts[j + 1] <= offset)
        ++j;

    const int leapMonth = leapMonthOf(index);
    int resultMonth = j + 1;
    int resultLeap = 0;
    if (leapMonth != 0 && j >= leapMonth) {
        resultMonth = j;
        resultLeap = j == leapMonth ? 1 : 0;
    }
    writeIfSet(lunarYear, kFirstLunarYear + index);
    writeIfSet(lunarMonth, resultMonth);
    writeIfSet(lunarDay, offset - starts[j] + 1);
    writeIfSet(leap, resultLeap);
    return 1;
}

std::int32_t PDateToGDate(std::int32_t year, std::int32_t month, std::int32_t day,
                          std::int32_t leap, std::int32_t* gYear, std::int32_t* gMonth,
                          std::int32_t* gDay) {
    std::int64_t dayNumber = 0;
    const int result = toDayNumber(year, month, day, leap, &dayNumber);
    if (result != 1) return result;
    const CivilDate c = civilFromDayNumber(dayNumber);
    writeIfSet(gYear, static_cast<std::int32_t>(c.year));
    writeIfSet(gMonth, static_cast<std::int32_t>(c.month));
    writeIfSet(gDay, static_cast<std::int32_t>(c.day));
    return 1;
}

std::int32_t PDateIsValid(std::int32_t year, std::int32_t month, std::int32_t day,
                          std::int32_t leap) {
    if (!yearInTable(year) || month < 1 || month > 12 || day < 1) return 0;
    const int index = year - kFirstLunarYear;
    if (leap != 0) return month == leapMonthOf(index) && day <= leapMonthDaysOf(index);
    return day <= regularMonthDays(index, month);
}

std::int32_t getPMonthDays(std::int32_t year, std::int32_t month, std::int32_t leap) {
    if (!yearInTable(year) || month < 1 || month > 12) return 0;
    const int index = year - kFirstLunarYear;
    return leap != 0 ? leapMonthDaysOf(index) : regularMonthDays(index, month);
}

std::int32_t GetLeapMonthInPYear(std::int32_t year) {
    return yearInTable(year) ? leapMonthOf(year - kFirstLunarYear) : 0;
}

std::int32_t incPMonth(std::int32_t* year, std::int32_t* month, std::int32_t* day,
                       std::int32_t* leap, std::int32_t months, std::int32_t fixDay) {
    if (!year || !month || !day || !leap) return 0;
    if (!yearInTable(*year) || *month < 1 || *month > 12) return 0;
    int index = *year - kFirstLunarYear;
    const bool isLeap = *leap != 0;
    if (isLeap && *month != leapMonthOf(index)) return 0;

    // Number every month of the calendar in sequence; stepping is then plain addition.
    const std::int64_t target = kLayout.monthsBefore[index] + sequenceIndex(index, *month, isLeap) +
                                static_cast<std::int64_t>(months);
    if (target < 0 || target >= kLayout.monthsBefore[kLunarYears]) return 0;
    index = static_cast<int>(target / 13); // at most 13 months a year: never past the target
    while (kLayout.monthsBefore[index + 1] <= target)
        ++index;
    const int j = static_cast<int>(target - kLayout.monthsBefore[index]);

    const int leapMonth = leapMonthOf(index);
    *year = kFirstLunarYear + index;
    *month = (leapMonth != 0 && j >= leapMonth) ? j : j + 1;
    *leap = (leapMonth != 0 && j == leapMonth) ? 1 : 0;
    if (PDateIsValid(*year, *month, *day, *leap)) return 1;
    if (fixDay == 0) return 0;
    *day = getPMonthDays(*year, *month, *leap);
    return 1;
}

std::int32_t DaysBetweenPDate(std::int32_t year1, std::int32_t month1, std::int32_t day1,
                              std::int32_t leap1, std::int32_t year2, std::int32_t month2,
                              std::int32_t day2, std::int32_t leap2) {
    std::int64_t first = 0, second = 0;
    if (toDayNumber(year1, month1, day1, leap1, &first) != 1 ||
        toDayNumber(year2, month2, day2, leap2, &second) != 1)
        return 0;
    return static_cast<std::int32_t>(second - first);
}

} // extern "C"

TMinuteTime tpdate::asGDate() const {
    std::int32_t y = 0, m = 0, d = 0;
    if (PDateToGDate(year, month, day, leap, &y, &m, &d) != 1) return TMinuteTime::null();
    return TMinuteTime(y, m, d, 0, 0, 0);
}

tpdate& tpdate::loadcurrent() {
    TMinuteTime now;
    now.loadcurrentlocal();
    std::int32_t y = 0, m = 0, d = 0;
    DecodeMinuteTime(now.value, &y, &m, &d, nullptr, nullptr, nullptr);
    return fromGDate(y, m, d);
}

tpdate& tpdate::fromGDate(int gYear, int gMonth, int gDay) {
    // On failure the conversion leaves its defaults (1899-1-1, no leap) in the fields.
    GDateToPDate(gYear, gMonth, gDay, &year, &month, &day, &leap);
    return *this;
}

bool tpdate::incMonth(std::int32_t months, std::int32_t fixDay) {
    return incPMonth(&year, &month, &day, &leap, months, fixDay) == 1;
}
