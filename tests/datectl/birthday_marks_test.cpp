// The days of a Gregorian year that carry a birthday, for single records of each kind.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "BirthdayMarks.h"

namespace tessaly::datectl {
namespace {

using MonthDay = std::pair<int, int>;

std::set<MonthDay> MarkedDays(const DayMarks& marks) {
    std::set<MonthDay> days;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            if (marks.Marked(m, d)) days.insert({m, d});
    return days;
}

TEST(BirthdayMarks, OneRecordMarksTheDaysItFallsOnInTheYear) {
    const struct {
        const char* what;
        int year;
        BirthdayDate birthday;
        std::set<MonthDay> days;
    } cases[] = {
        {"Gregorian, any birth year", 2025, {true, 3, 12}, {{3, 12}}},
        {"Gregorian 29 February in a leap year", 2024, {true, 2, 29}, {{2, 29}}},
        {"Gregorian 29 February counts in every year", 2025, {true, 2, 29}, {{2, 29}}},
        {"Gregorian month 13", 2025, {true, 13, 1}, {}},
        {"Gregorian month 0", 2025, {true, 0, 5}, {}},
        {"Gregorian day 32", 2025, {true, 1, 32}, {}},
        {"Gregorian day 0", 2025, {true, 1, 0}, {}},
        {"Gregorian, negative month", 2025, {true, -3, 12}, {}},
        {"Gregorian outside the lunar range", 1800, {true, 5, 6}, {{5, 6}}},
        {"lunar new year", 2025, {false, 1, 1}, {{1, 29}}},
        {"lunar regular month 6", 2025, {false, 6, 1}, {{6, 25}}},
        {"lunar leap month 6, present in 2025", 2025, {false, -6, 1}, {{7, 25}}},
        {"lunar leap month 6, absent in 2024", 2024, {false, -6, 1}, {}},
        {"lunar leap month 2 of 2023", 2023, {false, -2, 1}, {{3, 22}}},
        {"lunar day 30 of a 30-day month", 2025, {false, 1, 30}, {{2, 27}}},
        {"lunar day 30, month 12 has 29 days near 2025", 2025, {false, 12, 30}, {}},
        {"lunar day 30 of month 12 of lunar 2023, in 2024", 2024, {false, 12, 30}, {{2, 9}}},
        // Lunar month 11 of 2025 reaches into January 2026, month 11 of 2026 lies in December.
        {"lunar 11-15 falls twice in 2026", 2026, {false, 11, 15}, {{1, 3}, {12, 23}}},
        // Month 12 of lunar 2026 lies in 2027: only that of lunar 2025 counts for 2026.
        {"lunar 12-20 in 2026 only from lunar 2025", 2026, {false, 12, 20}, {{2, 7}}},
        {"lunar month 0", 2025, {false, 0, 1}, {}},
        {"lunar month 13", 2025, {false, 13, 1}, {}},
        {"lunar leap month -13", 2025, {false, -13, 1}, {}},
        {"lunar day 31", 2025, {false, 1, 31}, {}},
        {"lunar day 0", 2025, {false, 1, 0}, {}},
        {"lunar, year before the lunar range", 1800, {false, 1, 1}, {}},
        {"lunar, first year of the range", 1900, {false, 1, 1}, {{1, 31}}},
    };
    for (const auto& c : cases) {
        BirthdayMarker marker(c.year);
        marker.Add(c.birthday);
        EXPECT_EQ(MarkedDays(marker.Marks()), c.days) << c.what;
        EXPECT_EQ(marker.Marks().Count(), int(c.days.size())) << c.what;
    }
}

TEST(BirthdayMarks, RecordsAddUpAndShareDays) {
    BirthdayMarker marker(2025);
    const std::vector<BirthdayDate> records = {
        {true, 1, 29}, // the same day as lunar new year below
        {false, 1, 1}, {true, 12, 31}, {false, -6, 1}, {false, 13, 1}, {true, 3, 12},
    };
    for (const BirthdayDate& r : records)
        marker.Add(r);
    EXPECT_EQ(MarkedDays(marker.Marks()),
              (std::set<MonthDay>{{1, 29}, {12, 31}, {7, 25}, {3, 12}}));
    EXPECT_EQ(marker.Year(), 2025);
}

TEST(BirthdayMarks, TableLooksOnlyInsideItsBounds) {
    DayMarks marks;
    marks.Mark(12, 31);
    marks.Mark(1, 1);
    marks.Mark(0, 31);
    marks.Mark(13, 1);
    marks.Mark(2, 32);
    EXPECT_TRUE(marks.Marked(12, 31));
    EXPECT_TRUE(marks.Marked(1, 1));
    EXPECT_FALSE(marks.Marked(2, 32));
    EXPECT_FALSE(marks.Marked(0, 31));
    EXPECT_FALSE(marks.Marked(13, 1));
    EXPECT_EQ(marks.Count(), 2);
}

} // namespace
} // namespace tessaly::datectl
