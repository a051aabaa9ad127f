/*
 * These tests check the lunar helpers over serial dates made by EncodeDate: texts for a lunar
 * month and day, reading a leading leap mark, the caption of a calendar cell, conversions both
 * ways, adding days across leap months and years, and today in both calendars. The fractional part
 * of a date, its time of day, never changes a result. Dates outside the lunar range give an empty
 * caption, nullopt or 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lunacore.h"
#include "lunar_helpers.h"

namespace {

double dateValue(int y, int m, int d) {
    return static_cast<double>(EncodeDate(y, m, d));
}

// A leap month adds 闰 in front; a day outside 1..30 falls back to digits with 日, and a month
// outside 1..12 shows as ?.
TEST(LunarHelpers, DateTexts) {
    const struct {
        int month, day, leap;
        const char* text;
    } cases[] = {
        {4, 1, 1, "闰四月初一"}, {12, 30, 0, "十二月三十"}, {3, 31, 0, "三月31日"},
        {0, 5, 0, "?月初五"},    {13, 5, 0, "?月初五"},     {11, 20, 0, "十一月二十"},
        {1, 0, 0, "一月0日"},    {2, 21, 1, "闰二月廿一"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LunarDateText(c.month, c.day, c.leap), c.text);
}

// Only a leading mark counts, in either spelling, and only one is removed: "闰闰4" leaves "闰4", and
// "4闰" is not leap.
TEST(LunarHelpers, LeapMarksReadBothSpellings) {
    const struct {
        const char* text;
        bool leap;
        const char* rest;
    } cases[] = {
        {"闰4", true, "4"},    {"润4", true, "4"},     {"4", false, "4"}, {"闰", true, ""},
        {"4闰", false, "4闰"}, {"闰闰4", true, "闰4"}, {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TakeLeapMark(text), c.leap) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

// A cell on the first day of a lunar month shows the month's name, with 闰 for a leap month; any
// other day shows the day. For example, 2024-02-10 is 一月初一, so it shows 一月, while the day before
// shows 三十.
TEST(LunarHelpers, DayCaptions) {
    const struct {
        int y, m, d;
        const char* caption;
    } cases[] = {
        {2023, 3, 22, "闰二月"}, {2024, 2, 10, "一月"}, {2024, 2, 9, "三十"}, {2023, 2, 21, "初二"},
        {2023, 4, 20, "三月"},   {1900, 1, 30, ""},     {2101, 1, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LunarDayCaption(dateValue(c.y, c.m, c.d)), c.caption);
    // The time of day does not count.
    EXPECT_EQ(LunarDayCaption(dateValue(2023, 3, 22) + 0.99), "闰二月");
}

TEST(LunarHelpers, ConversionsAndDaySteps) {
    int y = 0, m = 0, d = 0, leap = 0;
    DateToLunar(y, m, d, leap, dateValue(2023, 3, 22) + 0.5);
    EXPECT_EQ((std::array{y, m, d, leap}), (std::array{2023, 2, 1, 1}));
    DateToLunar(y, m, d, leap, dateValue(1899, 12, 31));
    EXPECT_EQ((std::array{y, m, d, leap}), (std::array{1899, 1, 1, 0}));

    EXPECT_EQ(LunarToDate(2023, 2, 1, 1), dateValue(2023, 3, 22));
    // 2023 has no leap third month, so the conversion gives 0.
    EXPECT_EQ(LunarToDate(2023, 3, 1, 1), 0);

    // Thirty days after the first of the first month is 2/2, so that month has 29 days. A step
    // from the leap month's last day lands on the regular third month, and a step back from New
    // Year crosses into the year before.
    LunarAddDays(2023, 1, 1, 0, 30, y, m, d, leap);
    EXPECT_EQ((std::array{y, m, d, leap}), (std::array{2023, 2, 2, 0}));
    LunarAddDays(2023, 1, 1, 0, 0, y, m, d, leap);
    EXPECT_EQ((std::array{y, m, d, leap}), (std::array{2023, 1, 1, 0}));
    LunarAddDays(2023, 2, 29, 1, 1, y, m, d, leap);
    EXPECT_EQ((std::array{y, m, d, leap}), (std::array{2023, 3, 1, 0}));
    LunarAddDays(2024, 1, 1, 0, -1, y, m, d, leap);
    EXPECT_EQ((std::array{y, m, d, leap}), (std::array{2023, 12, 30, 0}));
}

TEST(LunarHelpers, TodayIsTheLocalDate) {
    TMinuteTime now;
    now.loadcurrentlocal();
    const double today = TodayDate();
    EXPECT_EQ(today, std::trunc(today));
    int y = 0, m = 0, d = 0;
    DecodeMinuteTime(now.asUInt64(), &y, &m, &d, nullptr, nullptr, nullptr);
    const double expected = dateValue(y, m, d);
    // The clock is read before TodayDate, so the two may differ by one day if midnight passes
    // between them.
    EXPECT_TRUE(today == expected || today == expected + 1); // midnight may pass in between
}

TEST(LunarHelpers, LunarDateValuesInsideAndOutsideTheRange) {
    const struct {
        int y, m, d;
        std::optional<LunarDate> lunar;
    } cases[] = {
        {2023, 3, 22, LunarDate{2023, 2, 1, true}},   // the first day of a leap month
        {2023, 4, 19, LunarDate{2023, 2, 29, true}},  // its last
        {2023, 4, 20, LunarDate{2023, 3, 1, false}},  // the regular month after it
        {2024, 2, 9, LunarDate{2023, 12, 30, false}}, // New Year's Eve
        {1900, 1, 31, LunarDate{1900, 1, 1, false}},  // the first day of the range
        {1900, 1, 30, std::nullopt},
        {2101, 1, 29, std::nullopt},
    };
    for (const auto& c : cases) {
        // Adding 0.75 shows that a time of day does not move the lunar date; 1900-01-31 is the
        // first day of the range, and the day before it has none.
        const std::optional<LunarDate> lunar = LunarDateOf(dateValue(c.y, c.m, c.d) + 0.75);
        ASSERT_EQ(lunar.has_value(), c.lunar.has_value()) << c.y << '-' << c.m << '-' << c.d;
        if (!lunar) continue;
        EXPECT_EQ((std::array{lunar->year, lunar->month, lunar->day, int{lunar->leap}}),
                  (std::array{c.lunar->year, c.lunar->month, c.lunar->day, int{c.lunar->leap}}))
            << c.y << '-' << c.m << '-' << c.d;
    }
}

TEST(LunarHelpers, TodayLunarIsTheLunarDateOfToday) {
    const TodayInBothCalendars today = TodayLunar();
    const double date = TodayDate();
    // TodayLunar may be read before midnight and TodayDate after, so its date may be one less.
    EXPECT_TRUE(today.date == date || today.date + 1 == date); // midnight may pass in between
    ASSERT_TRUE(today.lunar.has_value());
    const std::optional<LunarDate> expected = LunarDateOf(today.date);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ((std::array{today.lunar->year, today.lunar->month, today.lunar->day,
                          int{today.lunar->leap}}),
              (std::array{expected->year, expected->month, expected->day, int{expected->leap}}));
}

} // namespace
