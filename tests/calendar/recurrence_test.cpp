/*
 * Checks the helpers that place a date by week row, by nth weekday or by a repeating month and
 * day, in both the Gregorian and the lunar calendar, along with the table of solar term days.
 * Weekdays run from 1 for Monday to 7 for Sunday. A row is a Monday-to-Sunday week that touches
 * the month, and the date finders give 0 when the day falls outside the month.
 */
#include <gtest/gtest.h>

#include "lunacore.h"

namespace {

TEST(Recurrence, WeekRows) {
    // February 2021 starts on a Monday and has 28 days, so it has four rows. February 2015 starts
    // on a Sunday, which fills a row of its own, so it has five. May 2021 starts on a Saturday and
    // needs six.
    EXPECT_EQ(weeksInMonth(2021, 2), 4);
    EXPECT_EQ(weeksInMonth(2015, 2), 5);
    EXPECT_EQ(weeksInMonth(2021, 5), 6);
    EXPECT_EQ(weeksInMonth(2021, 13), 0);

    const struct {
        int y, m, row, weekday;
        std::int64_t expected;
    } byRow[] = {
        {2021, 5, 0, 7, EncodeDate(2021, 5, 2)},
        {2021, 5, 0, 5, 0}, // that Friday is 30 April
        {2021, 5, 0, 6, EncodeDate(2021, 5, 1)},
        {2021, 5, 5, 1, EncodeDate(2021, 5, 31)},
        {2021, 5, 5, 2, 0},                            // 1 June
        {2021, 5, 6, 1, 0},                            // no seventh row
        {2021, 5, 256 + 1, 1, EncodeDate(2021, 5, 3)}, // only the low 8 bits count
        {2021, 5, 1, 8, 0},
        {2021, 5, 1, 0, 0},
    };
    // Row 0 of May 2021 runs from 26 April to 2 May, so only its Saturday and Sunday fall in the
    // month.
    for (const auto& c : byRow)
        EXPECT_EQ(getDateByWeeksday(c.y, c.m, c.row, c.weekday), c.expected)
            << c.y << '-' << c.m << " row " << c.row << " weekday " << c.weekday;
}

TEST(Recurrence, NthWeekdayAndLastRow) {
    const struct {
        int y, m, n, weekday;
        std::int64_t expected;
    } nth[] = {
        {2021, 5, 1, 7, EncodeDate(2021, 5, 9)},  // second Sunday of May
        {2021, 5, 4, 6, EncodeDate(2021, 5, 29)}, // fifth Saturday
        {2021, 5, 5, 6, 0},
        {2021, 5, 0, 6, EncodeDate(2021, 5, 1)},
        {2021, 5, 0, 5, EncodeDate(2021, 5, 7)}, // first Friday lies in the second row
        {2021, 5, 4, 1, EncodeDate(2021, 5, 31)},
        {2021, 5, 4, 2, 0},
        {2021, 2, 3, 7, EncodeDate(2021, 2, 28)},
    };
    // n counts that weekday's days inside the month from 0, not rows, so the first Friday of May
    // 2021 is 7 May, which lies in row 1.
    for (const auto& c : nth)
        EXPECT_EQ(getDateByWeekdays(c.y, c.m, c.n, c.weekday), c.expected)
            << c.y << '-' << c.m << " n " << c.n << " weekday " << c.weekday;

    // The last row of February 2020 ends on Sunday 1 March, so Sunday gives 0 and Saturday gives
    // the 29th.
    EXPECT_EQ(lastweekDayDate(2020, 2, 7), 0);
    EXPECT_EQ(lastweekDayDate(2020, 2, 6), EncodeDate(2020, 2, 29));
    EXPECT_EQ(lastweekDayDate(2021, 5, 1), EncodeDate(2021, 5, 31));
    EXPECT_EQ(lastweekDayDate(2021, 5, 0), 0);
}

TEST(Recurrence, GregorianFinders) {
    int y = 2021, m = 2, d = 29;
    // Moves the year on until the month and day exist.
    EXPECT_EQ(findGDateInMonthDay(&y, &m, &d), 1);
    EXPECT_EQ(y, 2024);
    y = 2021, m = 4, d = 31;
    EXPECT_EQ(findGDateInDay(&y, &m, &d), 1);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(y, 2021);
    y = 2021, m = 12, d = 31;
    EXPECT_EQ(findGDateInDay(&y, &m, &d), 1);
    EXPECT_EQ(m, 12);
    y = 2021, m = 1, d = 32;
    // No month has a 32nd, so the call fails and leaves y and m as they were.
    EXPECT_EQ(findGDateInDay(&y, &m, &d), 0);
    EXPECT_EQ(y, 2021);
    EXPECT_EQ(m, 1);
    // 2097-02-29 does not exist, nor does any 29 February until 2104 - more than 4 years on.
    y = 2097, m = 2, d = 29;
    EXPECT_EQ(findGDateInMonthDay(&y, &m, &d), 1);
    EXPECT_EQ(y, 2104);
    y = 2021, m = 2, d = 30;
    EXPECT_EQ(findGDateInMonthDay(&y, &m, &d), 0);
    EXPECT_EQ(findGDateInDay(nullptr, &m, &d), 0);
    EXPECT_EQ(findGDateInMonthDay(&y, nullptr, &d), 0);
}

TEST(Recurrence, LunarFinders) {
    // Month 1 of 2023 has 29 days, month 2 has 30.
    int y = 2023, m = 1, d = 30;
    EXPECT_EQ(findPDateInDay(&y, &m, &d), 1);
    EXPECT_EQ(y, 2023);
    EXPECT_EQ(getPMonthDays(y, m, 0), 30);
    EXPECT_GT(m, 1);
    y = 2023, m = 1, d = 31;
    // Lunar months have at most 30 days, so a 31st is never found.
    EXPECT_EQ(findPDateInDay(&y, &m, &d), 0);
    EXPECT_EQ(m, 1);
    // Month 12 of 2100 has 29 days and 2101 lies outside the table.
    y = 2100, m = 12, d = 30;
    EXPECT_EQ(findPDateInDay(&y, &m, &d), 0);
    EXPECT_EQ(y, 2100);

    // The next lunar year whose first month has 30 days.
    y = 2023, m = 1, d = 30;
    EXPECT_EQ(findPDateInMonthDay(&y, &m, &d), 1);
    EXPECT_GT(y, 2023);
    EXPECT_EQ(getPMonthDays(y, 1, 0), 30);
    for (int k = 2023; k < y; ++k)
        EXPECT_EQ(getPMonthDays(k, 1, 0), 29);
    EXPECT_EQ(findPDateInMonthDay(nullptr, &m, &d), 0);
}

TEST(Recurrence, SolarTermDays) {
    const struct {
        int y;
        unsigned term;
        int gy, gm, gd;
    } cases[] = {
        {2023, 2, 2023, 2, 4}, {2000, 23, 2000, 12, 21}, {2024, 5, 2024, 3, 20},
        {1900, 0, 1900, 1, 6}, {2100, 23, 2100, 12, 22},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getLunarTermDay(c.y, c.term).asUInt64(),
                  TMinuteTime(c.gy, c.gm, c.gd, 0, 0, 0).asUInt64())
            << c.y << " term " << c.term;
    // A term past 23, or a year outside 1900 to 2100, gives a null time.
    EXPECT_TRUE(getLunarTermDay(2023, 24).isNull());
    EXPECT_TRUE(getLunarTermDay(1899, 0).isNull());
    EXPECT_TRUE(getLunarTermDay(2101, 0).isNull());

    const int row2023[24] = {4,   19,  34,  49,  64,  79,  94,  109, 125, 140, 156, 171,
                             187, 203, 219, 234, 250, 265, 280, 296, 311, 325, 340, 355};
    const TMinuteTime newYear(2023, 1, 1, 0, 0, 0);
    // These are day offsets from 1 January 2023: term 0 at 4 is 5 January, and term 2 at 34 is 4
    // February.
    for (unsigned t = 0; t < 24; ++t)
        EXPECT_EQ(minutesDelta(getLunarTermDay(2023, t), newYear) / 1440, row2023[t]) << t;
}

} // namespace
