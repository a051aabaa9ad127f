// The year view's rectangles, day cells and hit tests.
#include <gtest/gtest.h>

#include <set>

#include "DateRange.h"
#include "YearLayout.h"
#include "lunacore.h"

using namespace tessaly::datectl;

namespace {

std::int64_t Day(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

// At 836 by 600 the month boxes are 200 square in four columns, and the strip on the right is 36
// pixels wide with a 30-pixel button at its top and bottom.
TEST(YearLayout, StripAndBoxes) {
    const YearLayout layout(836, 600);
    EXPECT_EQ(layout.Box().width, 200);
    EXPECT_EQ(layout.Box().height, 200);
    EXPECT_EQ(layout.Strip(), (PixelRect{800, 0, 836, 600}));
    EXPECT_EQ(layout.PreviousYearButton(), (PixelRect{800, 0, 836, 30}));
    EXPECT_EQ(layout.NextYearButton(), (PixelRect{800, 570, 836, 600}));
    const auto boxes = YearLayout::MonthBoxes(layout.Box(), 5, 5);
    EXPECT_EQ(boxes[0], (PixelRect{5, 5, 197, 197}));
    // Each box starts at its column times 200 plus the margin: box 3 at 605, and the third row,
    // box 8, at y = 405.
    EXPECT_EQ(boxes[3], (PixelRect{605, 5, 797, 197}));
    // Every row starts at the same left margin.
    EXPECT_EQ(boxes[4].left, 5);
    EXPECT_EQ(boxes[8], (PixelRect{5, 405, 197, 597}));
    // Fractional sizes accumulate, so a growing box moves smoothly.
    const auto half = YearLayout::MonthBoxes({100.5, 50.5}, 0, 0);
    EXPECT_EQ(half[1].left, 100);
    EXPECT_EQ(half[2].left, 201);
    EXPECT_EQ(half[3].left, 301);
}

TEST(YearLayout, DayCellsFollowTheWeekdays) {
    const PixelRect box{5, 5, 197, 197};
    const struct {
        int y, m;
        int count, firstColumn, lastRow;
    } cases[] = {
        {2023, 10, 31, 0, 4}, // begins on a Sunday
        {2024, 6, 30, 6, 5},  // begins on a Saturday and runs into a sixth row
        {2024, 2, 29, 4, 4},  // a leap year's February
        {2023, 2, 28, 3, 4},
    };
    // The caption band takes a sixth of the box's 192-pixel height, ending at 5 + 32 = 37, and the
    // six week rows share the rest at (197 − 37) / 6 = 26 pixels each.
    const int bandBottom = 5 + 192 / 6;
    const int rowHeight = (197 - bandBottom) / 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        const auto cells = YearLayout::DayCells(box, c.y, c.m);
        ASSERT_EQ(static_cast<int>(cells.size()), c.count);
        EXPECT_EQ(cells.front().day, Day(c.y, c.m, 1));
        EXPECT_EQ(cells.back().day, Day(c.y, c.m, c.count));
        EXPECT_EQ(cells.front().column, c.firstColumn);
        // A cell's row follows from its top edge: June 2024 starts in column 6 and its 30th falls
        // in row 5, the sixth.
        EXPECT_EQ((cells.back().rect.top - bandBottom) / rowHeight, c.lastRow);
        for (const DayCell& cell : cells) {
            EXPECT_GE(cell.rect.left, box.left + 2);
            EXPECT_LE(cell.rect.right, box.right - 2);
            EXPECT_GE(cell.rect.top, bandBottom);
            EXPECT_LE(cell.rect.bottom, box.bottom);
            EXPECT_EQ(cell.column, WeekdayOf(cell.day));
        }
    }
}

// Month boxes return their month number, the box edge belongs to the box on its left up to x =
// 205, the margin corner has no target, and each strip button spans 30 pixels: y = 30 is below the
// previous-year button, and from 570 down is the next-year button.
TEST(YearLayout, HitTargets) {
    const YearLayout layout(836, 600);
    const struct {
        int x, y, target;
    } cases[] = {
        {10, 10, 1},
        {204, 10, 1},
        {206, 10, 2},
        {790, 10, 4},
        {10, 210, 5},
        {790, 590, 12},
        {2, 2, htNone},
        {810, 5, htPreviousYear},
        {810, 29, htPreviousYear},
        {810, 30, htNone},
        {810, 570, htNextYear},
        {835, 599, htNextYear},
        {810, 300, htNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.HitTarget(c.x, c.y), c.target) << c.x << "," << c.y;
}

// 2024 is a leap year, so 366 distinct days show that each cell's centre maps back to its own day.
TEST(YearLayout, DayUnderThePointer) {
    const YearLayout layout(836, 600);
    const auto boxes = YearLayout::MonthBoxes(layout.Box(), YearLayout::Margin, YearLayout::Margin);
    // Every cell's centre finds its own day, in every month.
    std::set<std::int64_t> seen;
    for (int month = 1; month <= 12; ++month) {
        for (const DayCell& cell : YearLayout::DayCells(boxes[month - 1], 2024, month)) {
            const int x = (cell.rect.left + cell.rect.right) / 2;
            const int y = (cell.rect.top + cell.rect.bottom) / 2;
            EXPECT_EQ(layout.DayAt(x, y, 2024), cell.day);
            seen.insert(cell.day);
        }
    }
    EXPECT_EQ(seen.size(), 366u);
    // The caption band and the strip have no day.
    EXPECT_EQ(layout.DayAt(20, 10, 2024), std::nullopt);
    EXPECT_EQ(layout.DayAt(820, 300, 2024), std::nullopt);
}

} // namespace
