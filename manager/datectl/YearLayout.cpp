/*
 * Works out the year view's pixel geometry from the widget's width and height: a strip StripWidth
 * pixels wide on the right holds the two year buttons, and the rest holds three rows of four month
 * boxes. MonthBoxes and DayCells are static, so they can lay out boxes of any size at any origin.
 * HitTarget and DayAt map a pointer back through the same sums, taking the boxes to be at (Margin,
 * Margin) with the full Box() size. DayAt uses HitTarget to pick the month, then rebuilds that
 * month's cells and tests each one.
 */
#include "YearLayout.h"

#include "DateRange.h"

namespace tessaly::datectl {

YearLayout::YearLayout(int width, int height) : width_(width), height_(height) {}

BoxSize YearLayout::Box() const {
    // The division is done in integers before the conversion, so a 900 by 560 view gives boxes of
    // (900-36)/4 = 216 by 560/3 = 186.
    return {static_cast<double>((width_ - StripWidth) / 4), static_cast<double>(height_ / 3)};
}

PixelRect YearLayout::Strip() const {
    return {width_ - StripWidth, 0, width_, height_};
}

PixelRect YearLayout::PreviousYearButton() const {
    return {width_ - StripWidth, 0, width_, ButtonHeight};
}

PixelRect YearLayout::NextYearButton() const {
    return {width_ - StripWidth, height_ - ButtonHeight, width_, height_};
}

PixelRect YearLayout::MonthArea() const {
    return {0, 0, width_ - StripWidth, height_};
}

std::array<PixelRect, 12> YearLayout::MonthBoxes(BoxSize size, int left, int top) {
    std::array<PixelRect, 12> boxes;
    // Positions accumulate in floating point so that a growing box moves smoothly.
    double y = top;
    for (int row = 0; row < 3; ++row, y += size.height) {
        double x = left;
        for (int column = 0; column < 4; ++column, x += size.width) {
            // Each box is 8 pixels smaller than its pitch, which leaves the gap between boxes.
            // With a width of 216 and left 5, the columns start at 5, 221, 437 and 653, and the
            // first box ends at 5+216-8 = 213.
            const int bx = static_cast<int>(x), by = static_cast<int>(y);
            boxes[static_cast<std::size_t>(row * 4 + column)] = {
                bx, by, bx + static_cast<int>(size.width) - 8,
                by + static_cast<int>(size.height) - 8};
        }
    }
    return boxes;
}

std::vector<DayCell> YearLayout::DayCells(const PixelRect& box, int year, int month) {
    std::vector<DayCell> cells;
    // For a box 178 high, the band takes 178/6 = 29 pixels and each of the six rows gets
    // (178-29)/6 = 24.
    const int bandBottom = box.top + box.Height() / 6;
    const int rowHeight = (box.bottom - bandBottom) / 6;
    const int innerLeft = box.left + 2;
    // For a box 208 wide, each of the seven columns is (208-6)/7 = 28 pixels.
    const int pitch = (box.Width() - 4 - 2) / 7;
    const std::int64_t first = EncodeDay(year, month, 1);
    const int length = MonthLength(year, month);
    // The first day goes in the column WeekdayOf gives, and each later day moves one column on,
    // wrapping to the next row after column 6.
    int column = WeekdayOf(first), row = 0;
    for (int d = 0; d < length; ++d) {
        const int left = innerLeft + column * pitch + 2;
        const int top = bandBottom + row * rowHeight + 2;
        // The cell sits 2 pixels inside its pitch on every side, and days are numbered on from the
        // first day.
        cells.push_back({{left, top, left + pitch - 4, top + rowHeight - 4}, first + d, column});
        if (++column == 7) column = 0, ++row;
    }
    return cells;
}

int YearLayout::HitTarget(int x, int y) const {
    // The strip between the two buttons falls outside MonthArea, so it gives htNone.
    if (PreviousYearButton().Contains(x, y)) return htPreviousYear;
    if (NextYearButton().Contains(x, y)) return htNextYear;
    if (!MonthArea().Contains(x, y)) return htNone;
    const BoxSize box = Box();
    // A zero-sized box would divide by zero below, and points above or left of the margin lie
    // outside the grid.
    if (box.width <= 0 || box.height <= 0 || x < Margin || y < Margin) return htNone;
    const int column = static_cast<int>((x - Margin) / box.width);
    const int row = static_cast<int>((y - Margin) / box.height);
    // Points to the right of or below the grid can still lie inside MonthArea because of the
    // margin offset.
    if (column > 3 || row > 2) return htNone;
    // Boxes are numbered row by row, so row 1, column 2 gives month 7.
    return row * 4 + column + 1;
}

std::optional<std::int64_t> YearLayout::DayAt(int x, int y, int year) const {
    const int target = HitTarget(x, y);
    if (target < 1 || target > 12) return std::nullopt;
    // Rebuilds the box with the same size and origin HitTarget assumed.
    const PixelRect box = MonthBoxes(Box(), Margin, Margin)[static_cast<std::size_t>(target - 1)];
    // A cell owns the gap of 2 pixels around it, so moving across the grid never falls
    // between two days.
    for (const DayCell& cell : DayCells(box, year, target)) {
        const PixelRect pitch{cell.rect.left - 2, cell.rect.top - 2, cell.rect.right + 2,
                              cell.rect.bottom + 2};
        if (pitch.Contains(x, y)) return cell.day;
    }
    // A point in the caption band or past the month's last day finds no cell.
    return std::nullopt;
}

} // namespace tessaly::datectl
