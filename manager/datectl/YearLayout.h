// Where the year view puts things: the year strip and its buttons on the right, twelve month
// boxes of one year in three rows of four, and the day cells inside each box. Pixel rectangles,
// right and bottom exclusive.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessaly::datectl {

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const PixelRect&) const = default;
};

struct BoxSize {
    double width = 0, height = 0;
};

struct DayCell {
    PixelRect rect;
    std::int64_t day;
    int column; // 0 Sunday .. 6 Saturday
};

enum HoverTarget { htNone = -1, htPreviousYear = 13, htNextYear = 14 };

class YearLayout {
public:
    static constexpr int StripWidth = 36;
    static constexpr int ButtonHeight = 30;
    static constexpr int SeparatorOffset = 84;
    static constexpr int YearLabelOffset = 50;
    // Every row of month boxes starts this far from the left edge, the first row this far from
    // the top.
    static constexpr int Margin = 5;

    YearLayout(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The size of one month box, the pitch of the grid of boxes.
    BoxSize Box() const;
    PixelRect Strip() const;
    PixelRect PreviousYearButton() const;
    PixelRect NextYearButton() const;
    PixelRect MonthArea() const;

    // The twelve boxes of one year, the first row's top at `top`.
    static std::array<PixelRect, 12> MonthBoxes(BoxSize size, int left, int top);
    // The day cells of one month inside its box: a caption band in the upper sixth, then six
    // rows of seven columns, Sunday first.
    static std::vector<DayCell> DayCells(const PixelRect& box, int year, int month);

    // 1-12 for a month box of the static drawing at (Margin, Margin), htPreviousYear,
    // htNextYear, or htNone.
    int HitTarget(int x, int y) const;
    // The day of the cell under the pointer in the shown year, if any.
    std::optional<std::int64_t> DayAt(int x, int y, int year) const;

private:
    int width_, height_;
};

} // namespace tessaly::datectl
