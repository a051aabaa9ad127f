// Auxiliary reminders: records derived from a newborn's birthday for the full month, the
// hundredth day, half a year and nine months, and the query of those whose date has passed.
// Plain C++ over the data module; messages go through UserDialogs.
#pragma once

#include <optional>
#include <string>

namespace tessaly {

class UserDialogs;
namespace store {
class Query;
class TDM1;
} // namespace store

// The fields of a source record that a reminder is made from.
struct ReminderSource {
    std::string name;
    std::string phone;
    std::string cardnum;
    std::string note;
    bool gregorian = true;
    int year = 0;
    int month = 0; // negative for a lunar leap month
    int day = 0;
};

// A milestone: the date it falls on and the date it is stored with, in the source's calendar
// (a lunar leap month negative).
struct Milestone {
    long long dayNumber = 0;
    int year = 0;
    int month = 0;
    int day = 0;
};

// The month-based milestone: a Gregorian day beyond the target month's length becomes its last
// day; a lunar date moves by lunar months (a leap month counts as a month of its own) with the
// same rule. Nothing when the source is no valid date or the result leaves the lunar range.
std::optional<Milestone> MonthsMilestone(const ReminderSource& source, int months);
// The hundredth day, counting the day of birth as the first; always Gregorian.
std::optional<Milestone> HundredDayMilestone(const ReminderSource& source);

// The current row of the list query; nothing when it is closed or empty.
std::optional<ReminderSource> CurrentReminderSource(store::Query& list);

// The labels of the month-based reminders.
inline constexpr char kFullMonthLabel[] = "满月(辅助提醒)";
inline constexpr char kHalfYearLabel[] = "半年(辅助提醒)";
inline constexpr char kNineMonthsLabel[] = "九个月(辅助提醒)";

// Inserts the reminder into the list query (it becomes the current row) unless its date lies
// before `now` (a date value with the time of day as the fraction). True when a row was added;
// otherwise the user has been told why.
bool AddMonthsReminder(store::TDM1& dm, UserDialogs& ui, double now, int months,
                       const std::string& label, const ReminderSource& source);
bool AddHundredDayReminder(store::TDM1& dm, UserDialogs& ui, double now,
                           const ReminderSource& source);

// Fills the list query with the auxiliary reminders dated before `today` (a date value) in their
// own calendar. Throws store::SqlError when the statement fails.
void QueryExpiredAuxiliary(store::TDM1& dm, double today);

} // namespace tessaly
