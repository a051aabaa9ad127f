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

// A month and day some year of the calendar has (29 February and a lunar 30th included).
bool Exists(bool gregorian, int month, int day) {
    const int m = std::abs(month);
    if (m < 1 || m > 12 || day < 1) return false;
    return gregorian ? day <= daysOfMonthG(2000, m) : day <= 30; // 2000: a leap year
}

// The year of the day `from` in the birthday's calendar; nothing outside the lunar calendar.
std::optional<int> YearOf(bool gregorian, std::int64_t from) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(from, &y, &m, &d);
    if (gregorian) return y;
    std::int32_t ly = 0, lm = 0, ld = 0, leap = 0;
    if (GDateToPDate(y, m, d, &ly, &lm, &ld, &leap) != 1) return std::nullopt;
    return ly;
}

} // namespace

std::optional<Birthday> BirthdayInYear(bool gregorian, int month, int day, int year) {
    if (!Exists(gregorian, month, day)) return std::nullopt;
    return gregorian ? GregorianIn(year, std::abs(month), day)
                     : LunarIn(year, std::abs(month), day, month < 0);
}

std::optional<Birthday> NextBirthday(bool gregorian, int month, int day, std::int64_t from,
                                     int birthYear) {
    if (!Exists(gregorian, month, day)) return std::nullopt;
    const std::optional<int> fromYear = YearOf(gregorian, from);
    if (!fromYear) return std::nullopt;
    // In a later year than the day's, the birthday lies after the day anyway.
    const int first = birthYear >= *fromYear ? birthYear + 1 : *fromYear;
    for (int year = first; year <= first + 1; ++year)
        if (const auto b = BirthdayInYear(gregorian, month, day, year); b && b->date >= from)
            return b;
    return std::nullopt;
}

int AgeOn(const Birthday& birthday, int birthYear) {
    return birthYear > 0 && birthday.year > birthYear ? birthday.year - birthYear : 0;
}

std::optional<Birthday> UpcomingWindow::Place(bool gregorian, int month, int day, int birthYear) {
    if (month < -12 || month > 12 || day < 0 || day > 31) return std::nullopt;
    const std::size_t slot =
        ((gregorian ? 1u : 0u) * 25 + static_cast<std::size_t>(month + 12)) * 32 +
        static_cast<std::size_t>(day);
    if (!done_[slot]) {
        placed_[slot] = NextBirthday(gregorian, month, day, today_);
        done_[slot] = true;
    }
    std::optional<Birthday> b = placed_[slot];
    // Only a birth year still to come, or this one, moves the birthday on.
    if (b && b->year <= birthYear) b = NextBirthday(gregorian, month, day, today_, birthYear);
    if (!b || b->date - today_ > days_) return std::nullopt;
    return b;
}

} // namespace tessaly::store
