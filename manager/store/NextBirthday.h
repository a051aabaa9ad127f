// A person's real birthdays, in the calendar the birthday is kept in. Every view that places a
// person on a day (the upcoming lists, the reminders, the calendar's marks, the ages) asks here,
// so that they all agree. The upcoming-birthday statement selects rows by month-and-day keys;
// this says on which day each birthday really falls, with the rules for days a year lacks:
// - a Gregorian 29 February falls on 28 February in a common year;
// - a lunar 30th falls on the 29th when the month has 29 days that year;
// - a birthday in leap month M falls in leap month M in a year that has one, else in month M;
//   a birthday in regular month M always falls in regular month M;
// - a birthday falls only in the years after the birth year: the day of birth is none, and a
//   birth year still to come has none yet.
#pragma once

#include <array>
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

// The birthday of a record with this month and day (`month` negative for a lunar leap month) in
// `year` of its own calendar, whatever the birth year. Nothing for a month or day no calendar
// has, or a year outside the lunar calendar.
std::optional<Birthday> BirthdayInYear(bool gregorian, int month, int day, int year);

// The first birthday on or after the day `from` (a day number) in a year after `birthYear`
// (0 or less: a birth year that does not tell, any year counts). Nothing as BirthdayInYear.
std::optional<Birthday> NextBirthday(bool gregorian, int month, int day, std::int64_t from,
                                     int birthYear = 0);

// The years a person born in `birthYear` reaches on the birthday; 0 when the birth year does not
// tell.
int AgeOn(const Birthday& birthday, int birthYear);

// The birthdays from a day to that day plus a number of days: each record's next birthday when
// it falls inside. Records share a few hundred months and days; each is placed once.
class UpcomingWindow {
public:
    UpcomingWindow(std::int64_t today, int days) : today_(today), days_(days) {}

    std::int64_t Today() const { return today_; }
    int Days() const { return days_; }

    // The record's next birthday when it falls inside the window, else nothing.
    std::optional<Birthday> Place(bool gregorian, int month, int day, int birthYear);

private:
    static constexpr int kSlots = 2 * 25 * 32; // calendar, month -12..12, day 0..31

    std::int64_t today_;
    int days_;
    std::array<bool, kSlots> done_{};
    std::array<std::optional<Birthday>, kSlots> placed_{};
};

} // namespace tessaly::store
