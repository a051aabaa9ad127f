// The texts the birthday list shows that are not stored as such: the calendar kind, this year's
// age, the day of an upcoming birthday and today's text in the status bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UpcomingBirthdays.h"

namespace tessaly {

// Column 5: "公历" or "农历".
std::string CalendarKindText(bool gregorian);

// Column 6: the years the person reaches in the current Gregorian or lunar year, with "岁";
// empty when that is 0 or less.
std::string AgeCellText(bool gregorian, int birthYear, int todayYear, int todayLunarYear);
// An age with "岁"; empty when it is 0 or less.
std::string AgeText(int age);

// Column 1 of the upcoming list: the day of the birthday (a day number) and the days left until
// then from `today`: "12月16日 2天后", "12月14日 今天".
std::string UpcomingDayText(std::int64_t day, std::int64_t today);

// Whose birthdays fall on a day of the calendar: "3月12日 张三、李四的生日"; the first
// kShownDayNames names and "等N人" when more share the day; empty without any.
inline constexpr std::size_t kShownDayNames = 20;
std::string DayNamesText(int month, int day, const std::vector<store::UpcomingBirthday>& birthdays);

// "2026年12月13日－农历2026年十月廿四" from today's year and lunar date.
std::string TodayText(int year, int lunarYear, int lunarMonth, int lunarDay, int leap);

} // namespace tessaly
