/*
 * Holds one shown date, clamped on construction and on SetDate, and a today date; the grid, title
 * and today text are recomputed from these two on every call, and the key, arrow and menu moves
 * change only the shown date.
 */
#include "MonthCalendarModel.h"

#include <algorithm>
#include <cstdio>

#include "DateRange.h"
#include "lunar_helpers.h"

namespace tessaly::datectl {

MonthCalendarModel::MonthCalendarModel(std::int64_t date, std::int64_t today)
    : date_(ClampDay(date)), today_(today) {}

void MonthCalendarModel::SetDate(std::int64_t day) {
    date_ = ClampDay(day);
}

std::int64_t MonthCalendarModel::FirstCellDay() const {
    const YMD g = DecodeDay(date_);
    const std::int64_t first = EncodeDay(g.year, g.month, 1);
    const int weekday = WeekdayOf(first);
    // Weekday 0 becomes 7 so a month starting on a Sunday still gets a row of the month before: a
    // 1st on a Wednesday (3) starts the grid 3 days earlier, a 1st on a Sunday 7.
    return first - (weekday == 0 ? 7 : weekday);
}

std::int64_t MonthCalendarModel::CellDay(int row, int column) const {
    // Row-major order: row 2, column 3 is 2 * 7 + 3 = 17 days after the first cell.
    return ClampDay(FirstCellDay() + GridColumns * row + column);
}

std::array<MonthCell, GridRows * GridColumns> MonthCalendarModel::Cells() const {
    std::array<MonthCell, GridRows * GridColumns> cells;
    // Only the month number is compared; the 42 days span at most three neighbouring months, so no
    // two of them share a month number.
    const int shownMonth = DecodeDay(date_).month;
    std::int64_t day = FirstCellDay();
    for (MonthCell& cell : cells) {
        const YMD g = DecodeDay(day);
        LunarYMD lunar{};
        const bool hasLunar = ToLunar(day, lunar);
        cell = {day,
                g.day,
                hasLunar ? LunarDayCaption(static_cast<double>(day)) : std::string(),
                g.month == shownMonth,
                hasLunar && lunar.day == 1,
                day == date_,
                day == today_};
        ++day;
    }
    return cells;
}

std::string MonthCalendarModel::Title() const {
    const YMD g = DecodeDay(date_);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d 年 %02d 月", g.year, g.month);
    return buffer;
}

std::string MonthCalendarModel::TodayText(char separator) const {
    const YMD g = DecodeDay(today_);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%c%02d%c%02d", g.year, separator, g.month, separator,
                  g.day);
    return std::string("今天: ") + buffer;
}

MonthCalendarModel::Move MonthCalendarModel::MoveBy(int days) {
    const std::int64_t old = date_;
    SetDate(date_ + days);
    // A move past MinDay or MaxDay is clamped back, and when that leaves the date unchanged it
    // reports None.
    if (date_ == old) return Move::None;
    const YMD a = DecodeDay(old), b = DecodeDay(date_);
    return a.year == b.year && a.month == b.month ? Move::SameMonth : Move::OtherMonth;
}

bool MonthCalendarModel::StepMonth(int delta) {
    const std::int64_t old = date_;
    YMD g = DecodeDay(date_);
    // Months are counted from year 0: March 2023 stepped by -3 gives 2023 * 12 + 2 - 3 = 24275,
    // which is year 24275 / 12 = 2022 and month 24275 % 12 + 1 = 12.
    const int index = g.year * 12 + (g.month - 1) + delta;
    // Before January of year 100 or after December 9999, the date goes to the 1st of its current
    // month. The range test comes before the division, so the index is never negative there.
    if (index < 100 * 12 || index > 9999 * 12 + 11) {
        date_ = EncodeDay(g.year, g.month, 1);
    } else {
        g.year = index / 12;
        g.month = index % 12 + 1;
        // The day is cut to the new month's length: 31 January stepped by 1 gives 28 or 29
        // February.
        date_ = EncodeDay(g.year, g.month, std::min(g.day, MonthLength(g.year, g.month)));
    }
    return date_ != old;
}

void MonthCalendarModel::SetMonth(int month) {
    // Months outside 1..12 leave the date unchanged.
    if (month < 1 || month > 12) return;
    const YMD g = DecodeDay(date_);
    date_ = EncodeDay(g.year, month, std::min(g.day, MonthLength(g.year, month)));
}

} // namespace tessaly::datectl
