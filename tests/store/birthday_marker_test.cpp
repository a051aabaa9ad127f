// The days of a Gregorian year that carry a birthday, for single records of each kind.
#include "BirthdayMarker.h"
#include "lunacore.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace tessaly::store {
namespace {

using MonthDay = std::pair<int, int>;

// Tries every month 1–12 and day 1–31, collecting the marked ones into an ordered set so that
// comparing two results does not depend on marking order.
std::set<MonthDay> MarkedDays(const datectl::DayMarks& marks) {
    std::set<MonthDay> days;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            if (marks.Marked(m, d)) days.insert({m, d});
    return days;
}

// The Gregorian month and day of a lunar date.
MonthDay Lunar(int y, int m, int d, bool leap = false) {
    // PDateToGDate returns 1 on success, and a leap month is passed as the flag 1. Only the month
    // and day are kept, since marks cover a single year.
    std::int32_t gy = 0, gm = 0, gd = 0;
    EXPECT_EQ(PDateToGDate(y, m, d, leap ? 1 : 0, &gy, &gm, &gd), 1);
    return {gm, gd};
}

TEST(BirthdayMarker, OneRecordMarksTheDaysItFallsOnInTheYear) {
    const struct {
        const char* what;
        int year;
        // Holds the Gregorian flag, month, day and birth year. In the cases below, a negative
        // lunar month means the leap month, and a birth year of 0 means unknown.
        MarkedRecord record;
        std::set<MonthDay> days;
    } cases[] = {
        {"Gregorian, any birth year", 2025, {true, 3, 12, 1980}, {{3, 12}}},
        {"Gregorian 29 February in a leap year", 2024, {true, 2, 29, 1980}, {{2, 29}}},
        {"Gregorian 29 February on the 28th of a common year",
         2025,
         {true, 2, 29, 1980},
         {{2, 28}}},
        {"Gregorian month 13", 2025, {true, 13, 1, 1980}, {}},
        {"Gregorian month 0", 2025, {true, 0, 5, 1980}, {}},
        {"Gregorian day 32", 2025, {true, 1, 32, 1980}, {}},
        {"Gregorian 31 April", 2025, {true, 4, 31, 1980}, {}},
        {"Gregorian day 0", 2025, {true, 1, 0, 1980}, {}},
        // The upcoming statement reads a Gregorian month by its absolute value too.
        {"Gregorian, negative month", 2025, {true, -3, 12, 1980}, {{3, 12}}},
        {"Gregorian outside the lunar range", 1800, {true, 5, 6, 1780}, {{5, 6}}},
        {"lunar new year", 2025, {false, 1, 1, 1980}, {{1, 29}}},
        {"lunar regular month 6", 2025, {false, 6, 1, 1980}, {{6, 25}}},
        {"lunar leap month 6, present in 2025", 2025, {false, -6, 1, 1980}, {{7, 25}}},
        {"lunar leap month 6, absent in 2024: the regular month",
         2024,
         {false, -6, 1, 1980},
         {Lunar(2024, 6, 1)}},
        {"lunar leap month 2 of 2023", 2023, {false, -2, 1, 1980}, {{3, 22}}},
        {"lunar day 30 of a 30-day month", 2025, {false, 1, 30, 1980}, {{2, 27}}},
        {"lunar 12-30 on the 29th of a 29-day month",
         2025,
         {false, 12, 30, 1980},
         {Lunar(2024, 12, 29)}},
        {"lunar day 30 of month 12 of lunar 2023, in 2024", 2024, {false, 12, 30, 1980}, {{2, 9}}},
        // Lunar month 11 of 2025 reaches into January 2026, month 11 of 2026 lies in December.
        {"lunar 11-15 falls twice in 2026", 2026, {false, 11, 15, 1980}, {{1, 3}, {12, 23}}},
        // Month 12 of lunar 2026 lies in 2027: only that of lunar 2025 counts for 2026.
        {"lunar 12-20 in 2026 only from lunar 2025", 2026, {false, 12, 20, 1980}, {{2, 7}}},
        {"lunar month 0", 2025, {false, 0, 1, 1980}, {}},
        {"lunar month 13", 2025, {false, 13, 1, 1980}, {}},
        {"lunar leap month -13", 2025, {false, -13, 1, 1980}, {}},
        {"lunar day 31", 2025, {false, 1, 31, 1980}, {}},
        {"lunar day 0", 2025, {false, 1, 0, 1980}, {}},
        {"lunar, year before the lunar range", 1800, {false, 1, 1, 1780}, {}},
        {"lunar, first year of the range", 1900, {false, 1, 1, 1880}, {{1, 31}}},
        // Birthdays come in the years after the birth year only.
        {"born this year", 2026, {true, 3, 12, 2026}, {}},
        {"born in a year to come", 2026, {true, 3, 12, 2030}, {}},
        {"born last year", 2026, {true, 3, 12, 2025}, {{3, 12}}},
        {"birth year unknown", 2026, {true, 3, 12, 0}, {{3, 12}}},
        {"lunar, born in lunar 2025: its December birthday only",
         2026,
         {false, 11, 15, 2025},
         {{12, 23}}},
    };
    // Each case starts from a fresh marker for its year, so marks never carry over between cases.
    for (const auto& c : cases) {
        BirthdayMarker marker(c.year);
        marker.Add(c.record);
        EXPECT_EQ(MarkedDays(marker.Marks()), c.days) << c.what;
        // The count must equal the scanned set's size, so no mark lies outside the month and day
        // grid.
        EXPECT_EQ(marker.Marks().Count(), int(c.days.size())) << c.what;
    }
}

TEST(BirthdayMarker, RecordsAddUpAndShareDays) {
    BirthdayMarker marker(2025);
    // For 2025, Gregorian 1-29 and lunar new year fall on one day, month 13 and the 2030 birth
    // mark nothing, and the two 3-12 records share a day. That leaves four days.
    const std::vector<MarkedRecord> records = {
        {true, 1, 29, 1980}, // the same day as lunar new year below
        {false, 1, 1, 1980},  {true, 12, 31, 1980}, {false, -6, 1, 1980},
        {false, 13, 1, 1980}, {true, 3, 12, 2030},  {true, 3, 12, 1990},
    };
    for (const MarkedRecord& r : records)
        marker.Add(r);
    EXPECT_EQ(MarkedDays(marker.Marks()),
              (std::set<MonthDay>{{1, 29}, {12, 31}, {7, 25}, {3, 12}}));
    // Year returns the year the marker was built for.
    EXPECT_EQ(marker.Year(), 2025);
}

} // namespace
} // namespace tessaly::store
