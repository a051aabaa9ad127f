// The upcoming-birthday statement: the rows whose birthday falls between a start date and a
// number of days later, Gregorian rows by their date, lunar rows by their lunar date.
//
// A month and day are folded into one key, month * 70 + day, so that keys compare like dates
// within a year; a lunar leap month adds 35, sorting it after the regular month of the same
// number and before the next one.
//
// In a large file the statement first takes the rows whose keys lie in the window from the key
// index (kUpcomingIndex), then fetches just those rows in the order they are stored and checks
// them with the full condition.
#pragma once

#include "SqlCipher.h"

#include <string>
#include <vector>

namespace tessaly::store {

struct UpcomingStatement {
    std::string sql;
    std::vector<SqlValue> parameters;
};

// The columns the statement reads: every column (a list of records), or only those a birthday
// reminder shows, in this order: IID, FName, BYear, BMonth, BDay, FGregorian, FCaption, TelNum1,
// TelNum2.
enum class UpcomingColumns { All, Reminder };

// `start` is a date value (day number, time of day as the fraction); the lunar date is the
// start's, month positive and leap 1 for a leap month. The search text is bound as a LIKE
// pattern on FName and FCaption; `ordering` is program text appended after ORDER BY.
UpcomingStatement BuildUpcomingStatement(int lunarYear, double start, int lunarMonth, int lunarDay,
                                         int leap, int days, const std::string& search,
                                         const std::string& ordering,
                                         UpcomingColumns columns = UpcomingColumns::All);

} // namespace tessaly::store
