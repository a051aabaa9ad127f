// The birthdays of a window of days as the reminders and the calendar's day names show them: the
// rows of the upcoming-birthday statement, each placed on its real next birthday (UpcomingWindow),
// those falling later left out, soonest first.
#pragma once

#include "NextBirthday.h"
#include "Query.h"
#include "SqlCipher.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly::store {

struct UpcomingBirthday {
    std::int64_t iid = 0;
    std::string name, note, phone1, phone2;
    bool gregorian = true;
    int birthYear = 0;
    Birthday when{};  // the real day, in the birthday's calendar
    int daysAway = 0; // 0: today
    int age = 0;      // the age reached that day; 0 when the birth year does not tell
};

// A list of the upcoming-birthday statement's rows: each row on the day number of its real next
// birthday inside the window, rows whose birthday falls later left out.
class UpcomingPlacement : public RowPlacement {
public:
    UpcomingPlacement(std::int64_t today, int days) : window_(today, days) {}
    std::int64_t Today() const { return window_.Today(); }
    void FindColumns(const Query& query) override;
    std::optional<std::int64_t> Place(const RowStore& rows, int row) override;

private:
    UpcomingWindow window_;
    int gregorian_ = -1, year_ = -1, month_ = -1, day_ = -1;
};

// The birthdays from `today` (a day number) to `today` + `days`, soonest first, then by name.
// Throws SqlError when the file cannot be read, std::runtime_error when today lies outside the
// lunar calendar.
std::vector<UpcomingBirthday> ReadUpcomingBirthdays(SqlDatabase& db, std::int64_t today, int days);

// The soonest birthdays of a window and how many fall in it.
struct SoonestBirthdays {
    std::vector<UpcomingBirthday> listed; // at most the number asked for, in the order above
    std::size_t total = 0;                // every birthday in the window
};

// As ReadUpcomingBirthdays, keeping only the first `keep` birthdays of that order: the rows are
// stepped through once and only the kept ones are held, so a long window over a large file
// costs memory for `keep` birthdays, not for every one due. Throws as ReadUpcomingBirthdays.
SoonestBirthdays ReadSoonestBirthdays(SqlDatabase& db, std::int64_t today, int days,
                                      std::size_t keep);

} // namespace tessaly::store
