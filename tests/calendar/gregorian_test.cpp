/*
 * Tests the Gregorian day numbers of lunacore: day 0 is 1899-12-30, the valid range runs from
 * 1-1-1 (-693593) to 9999-12-31 (2958465), and -693594 is the value given for an invalid date. It
 * covers encoding and decoding, validity checks, stepping by days, weekdays and days of the year,
 * first on known dates and then on every day of the range.
 */
#include <gtest/gtest.h>

#include "lunacore.h"

namespace {

struct Ymd {
    int y, m, d;
};

Ymd decoded(std::int64_t n) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(n, &y, &m, &d);
    return {y, m, d};
}

TEST(Gregorian, EncodeAndDecodeKnownDays) {
    const struct {
        Ymd date;
        std::int64_t dayNumber;
    } cases[] = {
        {{1899, 12, 30}, 0},   {{1899, 12, 31}, 1},    {{1900, 1, 1}, 2},
        {{1900, 1, 31}, 32},   {{1, 1, 1}, -693593},   {{9999, 12, 31}, 2958465},
        {{2000, 3, 1}, 36586}, {{2023, 3, 22}, 45007},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.date.y, c.date.m, c.date.d), c.dayNumber) << c.dayNumber;
        const Ymd back = decoded(c.dayNumber);
        EXPECT_EQ(back.y, c.date.y);
        EXPECT_EQ(back.m, c.date.m);
        EXPECT_EQ(back.d, c.date.d);
    }
}

// Walks all 3652059 valid days; each day must round-trip through EncodeDate and be exactly one
// day, month or year step after the one before.
TEST(Gregorian, EveryDayOfTheCalendarRoundTripsAndFollowsTheDayBefore) {
    Ymd prev = decoded(-693593);
    ASSERT_EQ(prev.y, 1);
    for (std::int64_t n = -693592; n <= 2958465; ++n) {
        const Ymd cur = decoded(n);
        ASSERT_EQ(EncodeDate(cur.y, cur.m, cur.d), n);
        const bool nextDay = cur.y == prev.y && cur.m == prev.m && cur.d == prev.d + 1;
        const bool nextMonth = cur.y == prev.y && cur.m == prev.m + 1 && cur.d == 1 &&
                               prev.d == daysOfMonthG(prev.y, prev.m);
        const bool nextYear =
            cur.y == prev.y + 1 && cur.m == 1 && cur.d == 1 && prev.m == 12 && prev.d == 31;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << n;
        prev = cur;
    }
}

TEST(Gregorian, DecodeAtAndBelowTheZeroDate) {
    std::uint16_t y = 9, m = 9, d = 9;
    // Decoding -693594 succeeds with a zero date, while a day further below fails; both write
    // zeros to the outputs.
    EXPECT_EQ(DecodeDate(-693594, &y, &m, &d), 1);
    EXPECT_EQ(y + m + d, 0);
    y = m = d = 9;
    EXPECT_EQ(DecodeDate(-800000, &y, &m, &d), 0);
    EXPECT_EQ(y + m + d, 0);
}

TEST(Gregorian, InvalidDatesAreRejected) {
    const struct {
        int y, m, d, valid;
    } cases[] = {
        {2000, 2, 29, 1},
        {1900, 2, 29, 0},
        {2024, 2, 29, 1},
        {2023, 2, 29, 0},
        {0, 1, 1, 0},
        {10000, 1, 1, 0},
        {2021, 4, 31, 0},
        {2021, 13, 1, 0},
        {2021, 0, 1, 0},
        {2021, 1, 0, 0},
        {2021, 1, -1, 0},
        {9999, 12, 31, 1},
        {1, 1, 1, 1},
        // Only the low 16 bits count: 65536 + 2021 is 2021.
        {65536 + 2021, 1, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GDateIsValid(c.y, c.m, c.d), c.valid) << c.y << '-' << c.m << '-' << c.d;
    // Invalid dates encode to -693594, the day that decodes to the zero date.
    EXPECT_EQ(EncodeDate(2021, 4, 31), -693594);
    EXPECT_EQ(EncodeDate(0, 1, 1), -693594);
}

TEST(Gregorian, IncDateMovesAndRefusesInvalidStarts) {
    std::uint16_t y = 0, m = 0, d = 0;
    EXPECT_EQ(IncDate(2020, 2, 28, &y, &m, &d, 1), 1);
    EXPECT_EQ((Ymd{y, m, d}).d, 29);
    EXPECT_EQ(IncDate(2021, 1, 1, &y, &m, &d, -1), 1);
    EXPECT_EQ(y, 2020);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 31);
    y = m = d = 7;
    // An invalid start returns 0 and leaves the outputs at 7, 7, 7.
    EXPECT_EQ(IncDate(2021, 2, 30, &y, &m, &d, 1), 0);
    EXPECT_EQ(y + m + d, 21);
}

TEST(Gregorian, WeekdaysAndDaysOfYear) {
    // Day 2 (1900-01-01) gives 1 and day 1 gives 7, so weekdays count 1 to 7 with 7 just before 1;
    // 2026-12-13 gives 7 and 1-1-1 gives 1.
    EXPECT_EQ(DayOfWeek(2), 1);
    EXPECT_EQ(DayOfWeek(1), 7);
    EXPECT_EQ(DayOfWeek(0), 6);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 7);
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 1);
    EXPECT_EQ(DayOfWeek(-693594 - 1), 6); // the rhythm holds below the zero date too
    // March 1 is day 61 in leap year 2020 and day 60 in 2021; an invalid month gives 0.
    EXPECT_EQ(DayOfGYear(2020, 3, 1), 61);
    EXPECT_EQ(DayOfGYear(2021, 3, 1), 60);
    EXPECT_EQ(DayOfGYear(2021, 12, 31), 365);
    EXPECT_EQ(DayOfGYear(2021, 13, 1), 0);
    EXPECT_EQ(daysOfMonthG(2024, 2), 29);
    EXPECT_EQ(daysOfMonthG(2100, 2), 28);
    EXPECT_EQ(daysOfMonthG(2024, 0), 0);
}

} // namespace
