/*
 * Adapts the calendar library's out-parameter calls to day numbers and small structs; for the
 * lunar conversions only a result of 1 counts as success, and a refusal becomes false with the
 * output left as it was.
 */
#include "DateRange.h"

#include "lunacore.h"

namespace tessaly::datectl {

YMD DecodeDay(std::int64_t day) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(day, &y, &m, &d);
    return {y, m, d};
}

std::int64_t EncodeDay(int year, int month, int day) {
    return EncodeDate(year, month, day);
}

int MonthLength(int year, int month) {
    return daysOfMonthG(year, month);
}

// The second modulo keeps days before day 0 in 0..6: day -1 gives (5 % 7 + 7) % 7 = 5, a Friday.
int WeekdayOf(std::int64_t day) {
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

bool ToLunar(std::int64_t day, LunarYMD& out) {
    const YMD g = DecodeDay(day);
    std::int32_t y = 0, m = 0, d = 0, leap = 0;
    if (GDateToPDate(g.year, g.month, g.day, &y, &m, &d, &leap) != 1) return false;
    out = {y, m, d, leap == 1};
    return true;
}

bool FromLunar(const LunarYMD& lunar, std::int64_t& day) {
    // The library's validity test runs first, so a lunar date it rejects never reaches the
    // conversion.
    if (PDateIsValid(lunar.year, lunar.month, lunar.day, lunar.leap ? 1 : 0) != 1) return false;
    std::int32_t y = 0, m = 0, d = 0;
    if (PDateToGDate(lunar.year, lunar.month, lunar.day, lunar.leap ? 1 : 0, &y, &m, &d) != 1)
        return false;
    day = EncodeDate(y, m, d);
    return true;
}

} // namespace tessaly::datectl
