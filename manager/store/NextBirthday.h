// A person's real next birthday, in the calendar the birthday is kept in. The upcoming-birthday
// statement selects rows by month-and-day keys; this says on which day each birthday really
// falls, with the rules for days a year does not have:
// - a Gregorian 29 February falls on 28 February in a common year;
// - a lunar 30th falls on the 29th when the month has 29 days that year;
// - a birthday in leap month M falls in leap month M in a year that has one, else in month M;
//   a birthday in regular month M always falls in regular month M.
#pragma once

#include <cstdint>
#include <optional>

namespace tessaly::store {

struct Birthday {
    std::int64_t date; // day number of the Gregorian day it falls on
    int year;          // the year of that day in the birthday's calendar (lunar for lunar rows)
    int month;         // the month it is kept in that year (lunar: positive)
    int day;           // the day it is kept on that year
    bool leap;         // lunar: kept in the leap month
};

// The first birthday on or after the day `from` (a day number) of a record with this month and
// day (`month` negative for a lunar leap month). Nothing for a month or day no calendar has, or
// when the birthday lies outside the lunar calendar's years.
std::optional<Birthday> NextBirthday(bool gregorian, int month, int day, std::int64_t from);

} // namespace tessaly::store
