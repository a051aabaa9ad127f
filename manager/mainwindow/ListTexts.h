// The texts the birthday list shows that are not stored as such: the calendar kind, this year's age and today's text in the status bar.
#pragma once

#include <string>

namespace tessaly {

// Column 5: "公历" or "农历".
std::string CalendarKindText(bool gregorian);

// Column 6: the years the person reaches in the current Gregorian or lunar year, with "岁";
// empty when that is 0 or less.
std::string AgeCellText(bool gregorian, int birthYear, int todayYear, int todayLunarYear);

// "2026年12月13日－农历2026年十月廿四" from today's year and lunar date.
std::string TodayText(int year, int lunarYear, int lunarMonth, int lunarDay, int leap);

}  // namespace tessaly
