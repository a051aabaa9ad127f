// The drop-down calendar's grid, captions, title and moves.
#include <gtest/gtest.h>

#include "DateRange.h"
#include "MonthCalendarModel.h"
#include "lunacore.h"

using namespace tessaly::datectl;

namespace {

// Encoded days are plain day counts, so the Cells test can check that neighbouring grid cells
// differ by exactly one.
std::int64_t Day(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

// The grid starts on the Sunday before the 1st, and a whole week earlier when the 1st is itself a
// Sunday: 1 September 2023 is a Friday, so the grid starts five days back on 27 August, while 1
// October 2023 gives 24 September, not the 1st.
TEST(MonthCalendarModel, FirstCell) {
    const struct {
        int y, m;
        int firstY, firstM, firstD;
    } cases[] = {
        {2023, 10, 2023, 9, 24}, // the 1st is a Sunday: a whole week of September first
        {2023, 9, 2023, 8, 27},  // the 1st is a Friday
        {2024, 6, 2024, 5, 26},  // the 1st is a Saturday
        {2024, 7, 2024, 6, 30},  // the 1st is a Monday
    };
    for (const auto& c : cases) {
        // The 15th is used as the selected date and today is fixed, so only the month decides the
        // first cell.
        MonthCalendarModel model(Day(c.y, c.m, 15), Day(2024, 1, 1));
        EXPECT_EQ(model.FirstCellDay(), Day(c.firstY, c.firstM, c.firstD)) << c.y << "-" << c.m;
    }
}

TEST(MonthCalendarModel, Cells) {
    // The 22nd is selected and the 8th is today.
    MonthCalendarModel model(Day(2023, 3, 22), Day(2023, 3, 8));
    const auto cells = model.Cells();
    // March 2023 begins on a Wednesday: the grid starts on Sunday 26 February.
    EXPECT_EQ(cells[0].day, Day(2023, 2, 26));
    EXPECT_FALSE(cells[0].inMonth);
    // Sunday is column 0, so a month that begins on a Wednesday puts its 1st at index 3.
    EXPECT_EQ(cells[3].dayOfMonth, 1);
    EXPECT_TRUE(cells[3].inMonth);
    // The grid is 42 cells (six weeks): 26 February plus 41 days is 8 April.
    EXPECT_EQ(cells[41].day, Day(2023, 4, 8));
    EXPECT_FALSE(cells[41].inMonth);
    // The flags are bools added as ints, so each sum counts the cells that carry that flag.
    int selected = 0, today = 0, starts = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        selected += cells[i].selected;
        today += cells[i].today;
        starts += cells[i].lunarMonthStart;
        if (i > 0) {
            EXPECT_EQ(cells[i].day, cells[i - 1].day + 1);
        }
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(today, 1);
    // Day d of March sits at index 3 + d - 1, so the 22nd is 3 + 21.
    const MonthCell& leap = cells[3 + 21]; // 22 March, the first of leap month 2
    EXPECT_TRUE(leap.selected);
    EXPECT_TRUE(leap.lunarMonthStart);
    // The last six bytes are the two three-byte UTF-8 characters of the month name, which ends the
    // caption of a lunar month's first day.
    EXPECT_EQ(leap.caption.substr(leap.caption.size() - 6), "二月");
    EXPECT_TRUE(cells[3 + 7].today);
    EXPECT_EQ(cells[3 + 1].caption, "十一"); // 2 March, the 11th of month 2
    // Month 2 began on 20 February, before the grid, and month 3 begins on 20 April, after it.
    EXPECT_EQ(starts, 1);
}

TEST(MonthCalendarModel, TitleAndToday) {
    // A today in year 987 checks that the year is padded to four digits and that the separator
    // defaults to '/'.
    MonthCalendarModel model(Day(2023, 3, 22), Day(987, 1, 5));
    EXPECT_EQ(model.Title(), "2023 年 03 月");
    EXPECT_EQ(model.TodayText(), "今天: 0987/01/05");
    EXPECT_EQ(model.TodayText('-'), "今天: 0987-01-05");
}

TEST(MonthCalendarModel, CaptionsOutsideTheLunarRange) {
    // Every cell of May 1850 must have an empty caption and no month-start flag.
    MonthCalendarModel model(Day(1850, 5, 5), Day(2024, 1, 1));
    for (const MonthCell& cell : model.Cells()) {
        EXPECT_TRUE(cell.caption.empty());
        EXPECT_FALSE(cell.lunarMonthStart);
    }
}

// MoveBy clamps to the date range: from 3 January 100 a week back stops on the 1st and still
// counts as SameMonth, while a move that cannot change the date at all returns None.
TEST(MonthCalendarModel, Moves) {
    using Move = MonthCalendarModel::Move;
    const struct {
        int y, m, d, days;
        int toY, toM, toD;
        Move move;
    } cases[] = {
        {2023, 3, 22, 1, 2023, 3, 23, Move::SameMonth},
        {2023, 3, 22, -7, 2023, 3, 15, Move::SameMonth},
        {2023, 3, 29, 7, 2023, 4, 5, Move::OtherMonth},
        {2023, 1, 1, -1, 2022, 12, 31, Move::OtherMonth},
        {100, 1, 3, -7, 100, 1, 1, Move::SameMonth},
        {100, 1, 1, -1, 100, 1, 1, Move::None},
        {9999, 12, 31, 7, 9999, 12, 31, Move::None},
    };
    for (const auto& c : cases) {
        // Today is given as 0, since moves depend only on the selected date.
        MonthCalendarModel model(Day(c.y, c.m, c.d), 0);
        EXPECT_EQ(model.MoveBy(c.days), c.move);
        EXPECT_EQ(model.Date(), Day(c.toY, c.toM, c.toD));
    }
}

// StepMonth keeps the day when the target month has it and otherwise cuts it to the month's
// length: 31 January 2023 steps to 28 February and 31 January 2024 to 29 February. At the range's
// ends it returns false only when the date stays the same; stepping past December 9999 lands on
// its 1st.
TEST(MonthCalendarModel, MonthSteps) {
    const struct {
        int y, m, d, delta;
        int toY, toM, toD;
        bool changed;
    } cases[] = {
        {2023, 1, 31, 1, 2023, 2, 28, true},  {2024, 1, 31, 1, 2024, 2, 29, true},
        {2023, 12, 15, 1, 2024, 1, 15, true}, {2023, 1, 15, -1, 2022, 12, 15, true},
        {100, 1, 20, -1, 100, 1, 1, true},    {100, 1, 1, -1, 100, 1, 1, false},
        {9999, 12, 20, 1, 9999, 12, 1, true}, {9999, 11, 30, 1, 9999, 12, 30, true},
    };
    for (const auto& c : cases) {
        MonthCalendarModel model(Day(c.y, c.m, c.d), 0);
        EXPECT_EQ(model.StepMonth(c.delta), c.changed);
        EXPECT_EQ(model.Date(), Day(c.toY, c.toM, c.toD)) << c.y << "-" << c.m << "-" << c.d;
    }
    // SetMonth cuts the day the same way (31 March to 30 April), and GoToToday sets the date to
    // the today given to the constructor.
    MonthCalendarModel model(Day(2023, 3, 31), Day(2020, 2, 29));
    model.SetMonth(4);
    EXPECT_EQ(model.Date(), Day(2023, 4, 30));
    model.GoToToday();
    EXPECT_EQ(model.Date(), Day(2020, 2, 29));
}

// The grid's first cell for January 100 and last cell (row 5, column 6) for December 9999 would
// fall outside the range, so CellDay clamps them to MinDay and MaxDay.
TEST(MonthCalendarModel, CellDaysStayInRange) {
    MonthCalendarModel model(Day(100, 1, 10), 0);
    EXPECT_EQ(model.CellDay(0, 0), MinDay);
    MonthCalendarModel late(Day(9999, 12, 10), 0);
    EXPECT_EQ(late.CellDay(5, 6), MaxDay);
}

} // namespace
