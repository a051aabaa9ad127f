// On which day of the upcoming window each birthday falls. The window's days carry the same keys
// as the upcoming-birthday statement (month × 70 + day; a lunar leap month + 35), so a row lands
// on the first day whose key reaches its own: a day the calendar skips this year (a lunar 30th in
// a short month, a leap month the year lacks, 29 February) counts on the day that follows it.
#pragma once

#include <array>
#include <optional>

class UpcomingDays {
public:
    // The days `today` .. `today` + `days` (date values; the lunar calendar must cover them).
    UpcomingDays(double today, int days);

    // Days from today to the birthday of a record (`month` negative for a lunar leap month);
    // nothing when the window does not reach it.
    std::optional<int> DaysUntil(bool gregorian, int month, int day) const;

private:
    // The first day of the window reached by each key; -1: none.
    static constexpr int kKeys = 12 * 70 + 35 + 31;
    std::array<int, kKeys> gregorian_;
    std::array<int, kKeys> lunar_;
};
