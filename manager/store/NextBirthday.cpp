#include "NextBirthday.h"

#include "lunacore.h"

#include <cstdlib>

namespace tessaly::store {

namespace {

std::optional<Birthday> GregorianIn(int year, int month, int day) {
    const int kept = month == 2 && day == 29 ? daysOfMonthG(year, 2) : day;
    if (!GDateIsValid(year, month, kept)) return std::nullopt;
    return Birthday{EncodeDate(year, month, kept), year, month, kept, false};
}

std::optional<Birthday> LunarIn(int year, int month, int day, bool bornInLeapMonth) {
    const bool leap = bornInLeapMonth && GetLeapMonthInPYear(year) == month;
    const int days = getPMonthDays(year, month, leap ? 1 : 0); // 29 or 30; 0 outside the years
    if (days == 0) return std::nullopt;
    const int kept = day > days ? days : day;
    std::int32_t y = 0, m = 0, d = 0;
    if (PDateToGDate(year, month, kept, leap ? 1 : 0, &y, &m, &d) != 1) return std::nullopt;
    return Birthday{EncodeDate(y, m, d), year, month, kept, leap};
}

} // namespace

std::optional<Birthday> NextBirthday(bool gregorian, int month, int day, std::int64_t from) {
    const int m = std::abs(month);
    if (m < 1 || m > 12 || day < 1) return std::nullopt;
    if (gregorian) {
        if (day > daysOfMonthG(2000, m)) return std::nullopt; // 2000: a leap year
        std::uint16_t y = 0, fm = 0, fd = 0;
        DecodeDate(from, &y, &fm, &fd);
        for (int year = y; year <= y + 1; ++year)
            if (const auto b = GregorianIn(year, m, day); b && b->date >= from) return b;
        return std::nullopt;
    }
    if (day > 30) return std::nullopt;
    std::uint16_t gy = 0, gm = 0, gd = 0;
    DecodeDate(from, &gy, &gm, &gd);
    std::int32_t ly = 0, lm = 0, ld = 0, leap = 0;
    if (GDateToPDate(gy, gm, gd, &ly, &lm, &ld, &leap) != 1) return std::nullopt;
    for (int year = ly; year <= ly + 1; ++year)
        if (const auto b = LunarIn(year, m, day, month < 0); b && b->date >= from) return b;
    return std::nullopt;
}

} // namespace tessaly::store
