// The real next birthday against the calendar library: days a year lacks (29 February, a lunar
// 30th in a short month, a leap month the year does not have) and leap months a year does have.
#include "NextBirthday.h"
#include "lunacore.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace tessaly::store {
namespace {

struct Ymd {
    int y, m, d;
};

struct Case {
    const char* what;
    bool gregorian;
    int month, day; // month negative: lunar leap month
    Ymd from;
    std::optional<Ymd> expected; // the Gregorian day; nothing: no birthday
    int keptMonth = 0, keptDay = 0;
    bool keptLeap = false;
};

const Case kCases[] = {
    {"gregorian today", true, 3, 10, {2026, 3, 10}, Ymd{2026, 3, 10}, 3, 10},
    {"gregorian yesterday comes next year", true, 3, 9, {2026, 3, 10}, Ymd{2027, 3, 9}, 3, 9},
    {"29 February in a common year", true, 2, 29, {2026, 2, 20}, Ymd{2026, 2, 28}, 2, 28},
    {"29 February in a leap year", true, 2, 29, {2028, 2, 20}, Ymd{2028, 2, 29}, 2, 29},
    {"29 February after the common year's 28th",
     true,
     2,
     29,
     {2026, 3, 1},
     Ymd{2027, 2, 28},
     2,
     28},
    {"29 February from March before a leap year",
     true,
     2,
     29,
     {2027, 3, 1},
     Ymd{2028, 2, 29},
     2,
     29},
    {"across New Year", true, 1, 1, {2026, 12, 31}, Ymd{2027, 1, 1}, 1, 1},
    {"leap month born, year without it: regular month",
     false,
     -6,
     18,
     {2027, 7, 1},
     Ymd{2027, 7, 21},
     6,
     18},
    {"leap month born, year with it: the leap month",
     false,
     -6,
     18,
     {2025, 7, 1},
     Ymd{2025, 8, 11},
     6,
     18,
     true},
    {"regular month born, year with the leap month: regular only",
     false,
     6,
     18,
     {2025, 7, 13},
     Ymd{2026, 7, 31},
     6,
     18},
    {"regular month born, before it in a leap year",
     false,
     6,
     18,
     {2025, 7, 1},
     Ymd{2025, 7, 12},
     6,
     18},
    {"leap month 30th in a 29-day leap month",
     false,
     -6,
     30,
     {2025, 8, 1},
     Ymd{2025, 8, 22},
     6,
     29,
     true},
    {"30th in a 29-day month", false, 7, 30, {2026, 9, 1}, Ymd{2026, 9, 10}, 7, 29},
    {"30th of the last month in a 29-day year end",
     false,
     12,
     30,
     {2027, 1, 20},
     Ymd{2027, 2, 5},
     12,
     29},
    {"lunar New Year's day from the year's end", false, 1, 1, {2027, 2, 5}, Ymd{2027, 2, 6}, 1, 1},
    {"beyond the lunar calendar's last year", false, 1, 1, {2100, 12, 31}, std::nullopt},
    {"no month 13", true, 13, 1, {2026, 1, 1}, std::nullopt},
    {"no 31 April", true, 4, 31, {2026, 1, 1}, std::nullopt},
    {"no day 0", false, 4, 0, {2026, 1, 1}, std::nullopt},
    {"no lunar 31st", false, 4, 31, {2026, 1, 1}, std::nullopt},
};

class NextBirthdayTest : public ::testing::TestWithParam<Case> {};

TEST_P(NextBirthdayTest, FallsOnTheRealDay) {
    const Case& c = GetParam();
    const auto b =
        NextBirthday(c.gregorian, c.month, c.day, EncodeDate(c.from.y, c.from.m, c.from.d));
    ASSERT_EQ(b.has_value(), c.expected.has_value());
    if (!b) return;
    EXPECT_EQ(b->date, EncodeDate(c.expected->y, c.expected->m, c.expected->d));
    EXPECT_EQ(b->month, c.keptMonth);
    EXPECT_EQ(b->day, c.keptDay);
    EXPECT_EQ(b->leap, c.keptLeap);
    if (c.gregorian) {
        EXPECT_EQ(b->year, c.expected->y);
    } else {
        // The kept lunar date is the day the calendar library names for the Gregorian day.
        std::int32_t ly = 0, lm = 0, ld = 0, leap = 0;
        ASSERT_EQ(GDateToPDate(c.expected->y, c.expected->m, c.expected->d, &ly, &lm, &ld, &leap),
                  1);
        EXPECT_EQ(b->year, ly);
        EXPECT_EQ(lm, b->month);
        EXPECT_EQ(ld, b->day);
        EXPECT_EQ(leap != 0, b->leap);
    }
}

// Each case is named after what it shows, in letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, NextBirthdayTest, ::testing::ValuesIn(kCases), CaseName);

std::int64_t LunarDay(int y, int m, int d) {
    std::int32_t gy = 0, gm = 0, gd = 0;
    EXPECT_EQ(PDateToGDate(y, m, d, 0, &gy, &gm, &gd), 1);
    return EncodeDate(gy, gm, gd);
}

// A birthday falls in the years after the birth year only: the day of birth is none, and a birth
// year still to come has none before it.
TEST(NextBirthday, OnlyAfterTheBirthYear) {
    const struct {
        const char* what;
        bool gregorian;
        int month, day, birthYear;
        std::int64_t from, expected;
        int age;
    } cases[] = {
        {"born this year, the day still to come", true, 3, 12, 2026, EncodeDate(2026, 3, 1),
         EncodeDate(2027, 3, 12), 1},
        {"born earlier this year", true, 1, 5, 2026, EncodeDate(2026, 3, 1), EncodeDate(2027, 1, 5),
         1},
        {"born in a year to come", true, 3, 12, 2030, EncodeDate(2026, 3, 1),
         EncodeDate(2031, 3, 12), 1},
        {"born last year", true, 3, 12, 2025, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 12), 1},
        {"birth year unknown", true, 3, 12, 0, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 12), 0},
        // 2026-01-20 is in lunar 2025, before 12-20: that day is the day of birth itself.
        {"lunar, born this lunar year", false, 12, 20, 2025, EncodeDate(2026, 1, 20),
         LunarDay(2026, 12, 20), 1},
        {"lunar, born long ago", false, 12, 20, 1980, EncodeDate(2026, 1, 20),
         LunarDay(2025, 12, 20), 45},
    };
    for (const auto& c : cases) {
        const auto b = NextBirthday(c.gregorian, c.month, c.day, c.from, c.birthYear);
        ASSERT_TRUE(b) << c.what;
        EXPECT_EQ(b->date, c.expected) << c.what;
        EXPECT_EQ(AgeOn(*b, c.birthYear), c.age) << c.what;
    }
}

// The window's placing is NextBirthday's, limited to the window, for every month and day and a
// birth year that moves the birthday on or not.
TEST(UpcomingWindow, PlacesAsNextBirthdayInsideTheWindow) {
    const std::int64_t today = EncodeDate(2025, 7, 20);
    for (const int days : {0, 6, 40}) {
        UpcomingWindow window(today, days);
        for (const bool gregorian : {true, false})
            for (int month = -13; month <= 13; ++month)
                for (int day = -1; day <= 32; ++day)
                    for (const int birthYear : {0, 1990, 2025, 2026}) {
                        const auto next = NextBirthday(gregorian, month, day, today, birthYear);
                        const bool inside = next && next->date - today <= days;
                        const auto placed = window.Place(gregorian, month, day, birthYear);
                        ASSERT_EQ(placed.has_value(), inside)
                            << gregorian << " " << month << "-" << day << " " << birthYear;
                        if (placed) {
                            EXPECT_EQ(placed->date, next->date);
                        }
                    }
    }
}

} // namespace
} // namespace tessaly::store
