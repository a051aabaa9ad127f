// The drop-down month calendar without a window: the shown date, today, the 6×7 grid of day
// cells with their lunar captions, the title and the moves of the keys, arrows and menus.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tessaly::datectl {

struct MonthCell {
    std::int64_t day;
    int dayOfMonth;
    std::string caption;  // the lunar caption; empty outside the lunar range
    bool inMonth;         // the cell belongs to the shown month
    bool lunarMonthStart; // the first day of a lunar month, drawn in red
    bool selected;
    bool today;
};

inline constexpr int GridRows = 6;
inline constexpr int GridColumns = 7;

class MonthCalendarModel {
public:
    MonthCalendarModel(std::int64_t date, std::int64_t today);

    std::int64_t Date() const { return date_; }
    void SetDate(std::int64_t day);
    std::int64_t Today() const { return today_; }
    void SetToday(std::int64_t day) { today_ = day; }

    // The Sunday before the 1st of the shown month; a 1st that is itself a Sunday starts the
    // grid a week earlier.
    std::int64_t FirstCellDay() const;
    std::array<MonthCell, GridRows * GridColumns> Cells() const;
    // The day of a cell, kept within the supported dates.
    std::int64_t CellDay(int row, int column) const;
    // "2023 年 03 月".
    std::string Title() const;
    // "今天: 2023/03/22".
    std::string TodayText(char separator = '/') const;

    enum class Move { None, SameMonth, OtherMonth };
    // Left/Right/Up/Down: a number of days, kept within the supported dates.
    Move MoveBy(int days);
    // The arrows: a month back or forward keeping the day, reduced to the month's length; at
    // the first or last supported month the 1st of that month. False when nothing changed.
    bool StepMonth(int delta);
    // The month menu: that month of the shown year, the day reduced to its length.
    void SetMonth(int month);
    void GoToToday() { SetDate(today_); }

private:
    std::int64_t date_;
    std::int64_t today_;
};

} // namespace tessaly::datectl
