/*
 * Tests lunacore's lunar calendar, whose table covers lunar 1900/1/1 (Gregorian 1900-01-31)
 * through the end of lunar 2100. Conversions report 1 on success, -1 for a date that does not
 * exist and -2 for one outside the table, and Gregorian-to-lunar failures write 1899/1/1 without
 * leap to the outputs. A leap month follows the regular month of the same number. Besides known
 * dates, every day of the range is checked against a plain year-by-year walk, and month stepping,
 * day differences and the tpdate wrapper are checked too.
 */
#include <gtest/gtest.h>

#include "lunacore.h"

namespace {

struct Lunar {
    int y, m, d, leap;
    bool operator==(const Lunar&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Lunar& l) {
    return os << l.y << '/' << (l.leap ? "leap " : "") << l.m << '/' << l.d;
}

Lunar toLunar(int y, int m, int d, int* result = nullptr) {
    Lunar l{};
    const int r = GDateToPDate(y, m, d, &l.y, &l.m, &l.d, &l.leap);
    if (result) *result = r;
    return l;
}

// Converts back to a Gregorian day number, or gives -1 when PDateToGDate does not return 1.
std::int64_t toDayNumber(const Lunar& l) {
    int y = 0, m = 0, d = 0;
    if (PDateToGDate(l.y, l.m, l.d, l.leap, &y, &m, &d) != 1) return -1;
    return EncodeDate(y, m, d);
}

TEST(Lunar, KnownConversions) {
    const struct {
        int y, m, d;
        Lunar lunar;
    } cases[] = {
        {1900, 1, 31, {1900, 1, 1, 0}},  {2023, 3, 22, {2023, 2, 1, 1}},
        {2023, 4, 19, {2023, 2, 29, 1}}, {2023, 4, 20, {2023, 3, 1, 0}},
        {2017, 7, 23, {2017, 6, 1, 1}},  {2017, 8, 21, {2017, 6, 30, 1}},
        {2024, 2, 10, {2024, 1, 1, 0}},  {2024, 2, 9, {2023, 12, 30, 0}},
        {2025, 1, 29, {2025, 1, 1, 0}},  {2100, 12, 31, {2100, 12, 1, 0}},
        {1949, 1, 29, {1949, 1, 1, 0}},  {1985, 2, 20, {1985, 1, 1, 0}},
        {2000, 2, 5, {2000, 1, 1, 0}},   {2033, 1, 31, {2033, 1, 1, 0}},
        {2020, 5, 23, {2020, 4, 1, 1}},  {2020, 6, 21, {2020, 5, 1, 0}},
    };
    for (const auto& c : cases) {
        int result = 0;
        EXPECT_EQ(toLunar(c.y, c.m, c.d, &result), c.lunar) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(result, 1);
        EXPECT_EQ(toDayNumber(c.lunar), EncodeDate(c.y, c.m, c.d)) << c.lunar;
    }
}

TEST(Lunar, FailuresLeaveTheDefaults) {
    const struct {
        int y, m, d, result;
    } cases[] = {
        {2101, 1, 1, -2},  {1899, 12, 31, -2}, {2023, 2, 30, -1},
        {2023, 13, 1, -1}, {1900, 1, 1, -2},   {1900, 1, 30, -2},
    };
    for (const auto& c : cases) {
        int result = 0;
        // toLunar starts from zeros, so the 1899/1/1 seen here is written by GDateToPDate itself;
        // 1900-01-30 is already outside the table, which begins the next day.
        EXPECT_EQ(toLunar(c.y, c.m, c.d, &result), (Lunar{1899, 1, 1, 0}));
        EXPECT_EQ(result, c.result) << c.y << '-' << c.m << '-' << c.d;
    }
    // Null out pointers are allowed.
    EXPECT_EQ(GDateToPDate(2023, 3, 22, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(PDateToGDate(2023, 2, 1, 1, nullptr, nullptr, nullptr), 1);
}

TEST(Lunar, LunarToGregorianRules) {
    int y = 7, m = 7, d = 7;
    EXPECT_EQ(PDateToGDate(2023, 3, 1, 1, &y, &m, &d), -1);
    EXPECT_EQ(y + m + d, 21);                               // untouched
    EXPECT_EQ(PDateToGDate(2024, 1, 1, 1, &y, &m, &d), -1); // 2024 has no leap month
    // Lunar 2023/1/1 is 2023-01-22, so day 30 counts 29 days on to 2023-02-20, the first day of
    // the regular month 2.
    EXPECT_EQ(PDateToGDate(2023, 1, 30, 0, &y, &m, &d), 1); // day 30 of a 29-day month
    EXPECT_EQ(EncodeDate(y, m, d), EncodeDate(2023, 2, 20));
    EXPECT_EQ(PDateToGDate(2101, 1, 1, 0, &y, &m, &d), -2);
    EXPECT_EQ(PDateToGDate(2023, 13, 1, 0, &y, &m, &d), -2);
}

TEST(Lunar, ValidityAndMonthLengths) {
    const struct {
        int y, m, d, leap, valid;
    } cases[] = {
        {2017, 6, 30, 1, 1}, {2023, 2, 30, 1, 0}, {2023, 2, 29, 1, 1}, {1990, 13, 1, 0, 0},
        {1899, 1, 1, 0, 0},  {2101, 1, 1, 0, 0},  {2100, 12, 1, 0, 1}, {2023, 1, 30, 0, 0},
        {2023, 1, 29, 0, 1}, {2023, 3, 1, 1, 0},  {2023, 1, 0, 0, 0},  {1900, 8, 29, 1, 1},
        {1900, 8, 30, 1, 0}, {1906, 4, 30, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PDateIsValid(c.y, c.m, c.d, c.leap), c.valid)
            << c.y << '/' << c.m << '/' << c.d << " leap " << c.leap;

    EXPECT_EQ(GetLeapMonthInPYear(2023), 2);
    EXPECT_EQ(GetLeapMonthInPYear(2024), 0);
    EXPECT_EQ(GetLeapMonthInPYear(1900), 8);
    EXPECT_EQ(GetLeapMonthInPYear(1907), 0); // low bits 15: no leap month of its own
    EXPECT_EQ(GetLeapMonthInPYear(2101), 0);
    // getPMonthDays takes the leap flag last and gives 0 when the year has no such leap month or
    // lies outside the table.
    EXPECT_EQ(getPMonthDays(2017, 6, 1), 30);
    EXPECT_EQ(getPMonthDays(2023, 2, 1), 29);
    EXPECT_EQ(getPMonthDays(2024, 5, 1), 0);
    EXPECT_EQ(getPMonthDays(2023, 1, 0), 29);
    EXPECT_EQ(getPMonthDays(2023, 12, 0), 30);
    EXPECT_EQ(getPMonthDays(2101, 1, 0), 0);
}

// The conversion as a plain walk over the year table, year by year and month by month;
// every day of the range must give the same answer as the library.
struct WalkReference {
    static int leapOf(int y) { return GetLeapMonthInPYear(y); }
    static int monthDays(int y, int m, int leap) { return getPMonthDays(y, m, leap); }
    static int yearDays(int y) {
        int n = 0;
        for (int m = 1; m <= 12; ++m)
            n += monthDays(y, m, 0);
        return n + (leapOf(y) ? monthDays(y, leapOf(y), 1) : 0);
    }
    // offset counts days from lunar 1900/1/1 and must lie inside the table; whole years are
    // skipped first, then months, trying the leap month right after the regular month of the same
    // number.
    static Lunar convert(std::int64_t offset) {
        int y = 1900;
        while (offset >= yearDays(y))
            offset -= yearDays(y++);
        for (int m = 1;; ++m) {
            for (int leap = 0; leap <= (leapOf(y) == m ? 1 : 0); ++leap) {
                const int len = monthDays(y, m, leap);
                if (offset < len) return {y, m, static_cast<int>(offset) + 1, leap};
                offset -= len;
            }
        }
    }
};

TEST(Lunar, EveryDayOfTheRangeConvertsBothWays) {
    const std::int64_t first = EncodeDate(1900, 1, 31), last = EncodeDate(2100, 12, 31);
    int yearLengthMin = 400, yearLengthMax = 0;
    for (int y = 1900; y <= 2100; ++y) {
        yearLengthMin = std::min(yearLengthMin, WalkReference::yearDays(y));
        yearLengthMax = std::max(yearLengthMax, WalkReference::yearDays(y));
    }
    // Lunar years in the table run from 353 days, which only 12 months can give, to 385 days,
    // which only 13 months can give.
    EXPECT_EQ(yearLengthMin, 353);
    EXPECT_EQ(yearLengthMax, 385);

    for (std::int64_t n = first; n <= last; ++n) {
        std::uint16_t gy = 0, gm = 0, gd = 0;
        DecodeDate(n, &gy, &gm, &gd);
        int result = 0;
        const Lunar l = toLunar(gy, gm, gd, &result);
        ASSERT_EQ(result, 1) << n;
        // n - first is the day's offset from lunar 1900/1/1, the same origin
        // WalkReference::convert counts from.
        ASSERT_EQ(l, WalkReference::convert(n - first)) << gy << '-' << gm << '-' << gd;
        ASSERT_EQ(PDateIsValid(l.y, l.m, l.d, l.leap), 1) << l;
        ASSERT_EQ(toDayNumber(l), n) << l;
    }
}

TEST(Lunar, TheLastDayCoveredIsTheEndOfLunar2100) {
    const Lunar last{2100, 12, getPMonthDays(2100, 12, 0), 0};
    // The table reaches 2101-01-28, past 2100-12-31, though GDateToPDate refuses 2101-01-01 as out
    // of range.
    EXPECT_EQ(toDayNumber(last), EncodeDate(2101, 1, 28));
}

TEST(Lunar, IncPMonthWalksTheMonthSequence) {
    // fix 1 shortens a day that the target month lacks, as 2023/2/30 to leap 2/29; with fix 0 the
    // month still moves but the result is 0. Stepping -11 from 2024/1 passes 2023/12 down to
    // 2023/3 and lands on leap 2, and +13 from 2023/12 crosses the 12 months of 2024 to 2025/1.
    const struct {
        Lunar from;
        int count, fix;
        Lunar to;
        int result;
    } cases[] = {
        {{2023, 2, 30, 0}, 1, 1, {2023, 2, 29, 1}, 1},
        {{2023, 2, 30, 0}, 1, 0, {2023, 2, 30, 1}, 0},
        {{2024, 1, 10, 0}, -11, 0, {2023, 2, 10, 1}, 1},
        {{2023, 12, 5, 0}, 13, 0, {2025, 1, 5, 0}, 1},
        {{2023, 2, 10, 1}, 1, 0, {2023, 3, 10, 0}, 1},
        {{2023, 3, 10, 0}, -1, 0, {2023, 2, 10, 1}, 1},
        {{2023, 2, 10, 1}, -1, 0, {2023, 2, 10, 0}, 1},
        {{2023, 1, 15, 0}, -1, 0, {2022, 12, 15, 0}, 1},
        {{2023, 5, 15, 0}, 0, 0, {2023, 5, 15, 0}, 1},
        {{2023, 1, 30, 0}, 0, 1, {2023, 1, 29, 0}, 1},
        {{2020, 4, 20, 0}, 1, 0, {2020, 4, 20, 1}, 1},
    };
    for (const auto& c : cases) {
        Lunar l = c.from;
        EXPECT_EQ(incPMonth(&l.y, &l.m, &l.d, &l.leap, c.count, c.fix), c.result) << c.from;
        EXPECT_EQ(l, c.to) << c.from << " by " << c.count;
    }

    tpdate p{2023, 2, 30, 0};
    EXPECT_TRUE(p.incMonth(1, 1));
    EXPECT_EQ((Lunar{p.year, p.month, p.day, p.leap}), (Lunar{2023, 2, 29, 1}));
}

TEST(Lunar, IncPMonthStaysInsideTheTable) {
    const struct {
        Lunar from;
        int count;
    } refused[] = {
        {{2100, 12, 1, 0}, 1}, {{1900, 1, 1, 0}, -1}, {{2023, 3, 1, 1}, 1},
        {{2101, 1, 1, 0}, 1},  {{2023, 0, 1, 0}, 1},
    };
    for (const auto& c : refused) {
        Lunar l = c.from;
        // A refused step returns 0 and leaves all four values unchanged: moving past either end of
        // the table, from a leap month the year lacks, from a year outside the table, or from
        // month 0.
        EXPECT_EQ(incPMonth(&l.y, &l.m, &l.d, &l.leap, c.count, 1), 0) << c.from;
        EXPECT_EQ(l, c.from);
    }
    EXPECT_EQ(incPMonth(nullptr, nullptr, nullptr, nullptr, 1, 1), 0);

    // Walking the whole calendar month by month visits each month once, in order.
    Lunar l{1900, 1, 1, 0};
    std::int64_t prev = toDayNumber(l);
    int steps = 0;
    // With fix 0 and day 1 the day exists in every month, so the loop stops only at the table's
    // end, 2100/12.
    while (incPMonth(&l.y, &l.m, &l.d, &l.leap, 1, 0) == 1) {
        const std::int64_t cur = toDayNumber(l);
        ASSERT_TRUE(cur - prev == 29 || cur - prev == 30) << l;
        prev = cur;
        ++steps;
    }
    EXPECT_EQ(l, (Lunar{2100, 12, 1, 0}));
    int months = 0;
    for (int y = 1900; y <= 2100; ++y)
        months += GetLeapMonthInPYear(y) ? 13 : 12;
    // Each month of 1900 through 2100 is counted once and the first is the start, so the steps are
    // one fewer.
    EXPECT_EQ(steps, months - 1);
}

TEST(Lunar, DaysBetween) {
    // Lunar 2023 has 13 months and 384 days; reversing the order flips the sign, and an invalid
    // end date gives 0.
    EXPECT_EQ(DaysBetweenPDate(2023, 1, 1, 0, 2024, 1, 1, 0), 384);
    EXPECT_EQ(DaysBetweenPDate(2024, 1, 1, 0, 2023, 1, 1, 0), -384);
    EXPECT_EQ(DaysBetweenPDate(2023, 2, 1, 0, 2023, 2, 1, 1), 30); // regular month 2 has 30 days
    EXPECT_EQ(DaysBetweenPDate(2023, 3, 1, 1, 2024, 1, 1, 0), 0);
}

TEST(Lunar, TpdateMembers) {
    tpdate p{};
    p.fromGDate(2023, 3, 22);
    EXPECT_EQ((Lunar{p.year, p.month, p.day, p.leap}), (Lunar{2023, 2, 1, 1}));
    const TMinuteTime g = p.asGDate();
    EXPECT_EQ(g.asUInt64(), TMinuteTime(2023, 3, 22, 0, 0, 0).asUInt64());
    p.fromGDate(1800, 1, 1);
    // Out of range, fromGDate leaves the 1899/1/1 defaults and asGDate gives a null time.
    EXPECT_EQ((Lunar{p.year, p.month, p.day, p.leap}), (Lunar{1899, 1, 1, 0}));
    EXPECT_TRUE(p.asGDate().isNull());

    tpdate today{};
    today.loadcurrent();
    TMinuteTime now;
    now.loadcurrentlocal();
    const TMinuteTime back = today.asGDate();
    // Today's lunar date must convert back to today's Gregorian date, unless the clock is past the
    // table's end.
    EXPECT_TRUE(back.dateEqual(now) || now.getYear() > 2100);
}

} // namespace
