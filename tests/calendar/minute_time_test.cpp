/*
 * Checks TMinuteTime, a date and time packed into one 64-bit value, with the free functions around
 * it: packing, comparison, calendar stepping across day, month and year edges, differences, the
 * duration format and the local clock. Results are read back through fields(), which decodes the
 * raw value, so any disagreement between the class and DecodeMinuteTime shows up as a whole-struct
 * mismatch.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "lunacore.h"

namespace {

struct Fields {
    int y, mo, d, h, mi, s;
    bool operator==(const Fields&) const = default;
};

Fields fields(const TMinuteTime& t) {
    Fields f{};
    DecodeMinuteTime(t.asUInt64(), &f.y, &f.mo, &f.d, &f.h, &f.mi, &f.s);
    return f;
}

TEST(MinuteTime, PackedLayoutMasksAndNull) {
    const TMinuteTime t(2021, 5, 9, 13, 45, 30);
    // Seconds sit in bits 0-5, minutes in 6-11, hours in 12-16, the day in 17-21, the month in
    // 22-25 and the year from bit 26.
    EXPECT_EQ(t.asUInt64(),
              (2021ull << 26) | (5ull << 22) | (9ull << 17) | (13ull << 12) | (45ull << 6) | 30ull);
    // 4096 + 7 decodes as 7, so the year field is twelve bits wide, from bit 26 to bit 37.
    EXPECT_EQ(fields(TMinuteTime(4096 + 7, 5, 9, 13, 45, 30)).y, 7); // year modulo 4096
    EXPECT_EQ(EncodeMinuteTime(2021, 5, 9, 13, 45, 30), t.asUInt64());
    EXPECT_TRUE(TMinuteTime().isNull());
    EXPECT_TRUE(TMinuteTime::null().isNull());
    TMinuteTime c = t;
    c.clear();
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(t.getYear(), 2021);

    // Setters keep the reserved bits, the ordering ignores them, == does not.
    TMinuteTime r;
    // Bit 40 lies above the year field, so setDateTime keeps it and r differs from t only in the
    // raw value.
    r.setUInt64(1ull << 40);
    r.setDateTime(2021, 5, 9, 13, 45, 30);
    EXPECT_FALSE(r == t);
    EXPECT_TRUE(r <= t && r >= t && !(r < t) && !(r > t));
    EXPECT_TRUE(r.dateEqual(t));
    const std::uint64_t raw = t.asUInt64();
    EXPECT_TRUE(t == raw);
}

TEST(MinuteTime, OrderingIsChronological) {
    const TMinuteTime a(2020, 12, 31, 23, 59, 59), b(2021, 1, 1, 0, 0, 0);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(TMinuteTime(2021, 1, 1, 0, 0, 0).dateEqual(TMinuteTime(2021, 1, 1, 23, 59, 59)));
    EXPECT_FALSE(a.dateEqual(b));
}

TEST(MinuteTime, IncMonthTable) {
    const struct {
        Fields from;
        long count, fix;
        Fields to;
        bool result;
    } cases[] = {
        {{2020, 1, 31, 8, 0, 0}, 1, 0, {2020, 2, 31, 8, 0, 0}, false},
        {{2020, 1, 31, 8, 0, 0}, 1, 1, {2020, 2, 29, 8, 0, 0}, true},
        {{2021, 1, 31, 0, 0, 0}, 1, 1, {2021, 2, 28, 0, 0, 0}, true},
        {{2020, 12, 15, 0, 0, 0}, 12, 0, {2021, 12, 15, 0, 0, 0}, true},
        {{2020, 1, 15, 0, 0, 0}, -13, 0, {2018, 12, 15, 0, 0, 0}, true},
        {{2020, 6, 10, 0, 0, 0}, -6, 0, {2019, 12, 10, 0, 0, 0}, true},
        {{2020, 6, 10, 0, 0, 0}, -18, 0, {2018, 12, 10, 0, 0, 0}, true},
    };
    // With fix 0, 31 February stays in place and the call returns 0. With fix 1, the day is
    // clamped to the month's length (29 in 2020, 28 in 2021) and the call returns 1.
    for (const auto& c : cases) {
        TMinuteTime t(c.from.y, c.from.mo, c.from.d, c.from.h, c.from.mi, c.from.s);
        EXPECT_EQ(IncMonth(&t, static_cast<int>(c.count), static_cast<int>(c.fix)),
                  c.result ? 1 : 0);
        EXPECT_EQ(fields(t), c.to) << c.from.y << '-' << c.from.mo << " by " << c.count;
    }
}

TEST(MinuteTime, IncrementsCrossDayAndYearBoundaries) {
    EXPECT_EQ(fields(IncMinute(TMinuteTime(2021, 1, 1, 0, 0, 30), -1)),
              (Fields{2020, 12, 31, 23, 59, 30}));
    EXPECT_EQ(fields(IncSecond(TMinuteTime(2020, 2, 28, 10, 20, 30), 86400)),
              (Fields{2020, 2, 29, 10, 20, 30}));
    EXPECT_EQ(fields(IncSecond(TMinuteTime(2021, 1, 1, 0, 0, 0), -1)),
              (Fields{2020, 12, 31, 23, 59, 59}));
    // 2880 minutes bring 2020-12-31 23:30 to 2021-01-02 23:30, and 45 more pass midnight to
    // 2021-01-03 00:15.
    EXPECT_EQ(fields(IncMinute(TMinuteTime(2020, 12, 31, 23, 30, 5), 2 * 1440 + 45)),
              (Fields{2021, 1, 3, 0, 15, 5}));
    EXPECT_EQ(fields(IncWeek(TMinuteTime(2021, 12, 28, 7, 0, 0), 1)),
              (Fields{2022, 1, 4, 7, 0, 0}));
    TMinuteTime t(2024, 3, 1, 1, 2, 3);
    EXPECT_EQ(fields(t.incDay(-1)), (Fields{2024, 2, 29, 1, 2, 3}));
    t.setDate(EncodeDate(1999, 9, 9));
    EXPECT_EQ(fields(t), (Fields{1999, 9, 9, 1, 2, 3}));

    // An invalid date stays as it is.
    TMinuteTime bad(2021, 2, 30, 0, 0, 0);
    // incDay leaves a nonexistent date unchanged rather than normalising it.
    EXPECT_EQ(fields(bad.incDay(1)), (Fields{2021, 2, 30, 0, 0, 0}));
    EXPECT_TRUE(IncSecond(TMinuteTime(), 5).isNull());
}

TEST(MinuteTime, DeltasAndDurations) {
    const TMinuteTime a(2021, 1, 1, 0, 0, 59), b(2020, 12, 31, 23, 59, 0);
    // minutesDelta compares whole minutes, 00:00 against 23:59, and gives 1. secondsDelta counts
    // all 119 seconds. Both compute a minus b.
    EXPECT_EQ(minutesDelta(a, b), 1);
    EXPECT_EQ(secondsDelta(a, b), 119);
    EXPECT_EQ(minutesDelta(b, a), -1);
    EXPECT_EQ(secondsDelta(b, a), -119);
    EXPECT_EQ(secondsDelta(TMinuteTime(2021, 3, 1, 0, 0, 0), TMinuteTime(2020, 3, 1, 0, 0, 0)),
              365 * 86400);
    EXPECT_EQ(minutesDelta(TMinuteTime(), a), 0);

    EXPECT_EQ(FormatSecondsDelta(59), 59u);
    EXPECT_EQ(fields(TMinuteTime().setUInt64(FormatSecondsDelta(90061))),
              (Fields{0, 0, 1, 1, 1, 1}));
    // Durations count 30-day months in a 360-day year, so 360 days is one year and 359 days is 11
    // months and 29 days.
    EXPECT_EQ(fields(TMinuteTime().setUInt64(FormatSecondsDelta(360ull * 86400))),
              (Fields{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fields(TMinuteTime().setUInt64(FormatSecondsDelta(359ull * 86400 + 3599))),
              (Fields{0, 11, 29, 0, 59, 59}));
}

TEST(MinuteTime, LoadCurrentLocalReadsTheClock) {
    // The clock is read before loadcurrentlocal, so the loaded time can only equal or follow it.
    const std::time_t before = std::time(nullptr);
    TMinuteTime now;
    now.loadcurrentlocal();
    std::tm local{};
    localtime_r(&before, &local);
    const Fields f = fields(now);
    EXPECT_EQ(f.y, local.tm_year + 1900);
    EXPECT_EQ(f.mo, local.tm_mon + 1);
    EXPECT_GE(secondsDelta(now, TMinuteTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                            local.tm_hour, local.tm_min, local.tm_sec)),
              0);
}

} // namespace
