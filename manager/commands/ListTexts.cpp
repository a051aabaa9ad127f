/*
 * Builds list and status-bar texts from plain numbers: the calendar kind, ages, the days left
 * until a birthday, the names sharing a day, and today's Gregorian and lunar date.
 */
#include "ListTexts.h"

#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly {

std::string CalendarKindText(bool gregorian) {
    return gregorian ? "公历" : "农历";
}

std::string AgeCellText(bool gregorian, int birthYear, int todayYear, int todayLunarYear) {
    // A lunar birthday is counted against the lunar year: born in lunar 2000 with lunar year 2025
    // gives "25岁".
    return AgeText((gregorian ? todayYear : todayLunarYear) - birthYear);
}

std::string AgeText(int age) {
    return age >= 1 ? std::to_string(age) + "岁" : std::string();
}

std::string UpcomingDayText(std::int64_t day, std::int64_t today) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(day, &y, &m, &d);
    // A birthday day number two greater than today, falling on December 16, gives "12月16日 2天后";
    // equal days give "今天".
    const std::int64_t left = day - today;
    return std::to_string(m) + "月" + std::to_string(d) + "日 " +
           (left == 0 ? std::string("今天") : std::to_string(left) + "天后");
}

std::string DayNamesText(int month, int day,
                         const std::vector<store::UpcomingBirthday>& birthdays) {
    if (birthdays.empty()) return {};
    std::string names;
    // Names are joined with "、" up to kShownDayNames; with 25 birthdays only 20 names appear,
    // followed by "等25人".
    for (std::size_t i = 0; i < birthdays.size() && i < kShownDayNames; ++i)
        names += (i ? "、" : "") + birthdays[i].name;
    if (birthdays.size() > kShownDayNames) names += "等" + std::to_string(birthdays.size()) + "人";
    return std::to_string(month) + "月" + std::to_string(day) + "日 " + names + "的生日";
}

std::string TodayText(int year, int lunarYear, int lunarMonth, int lunarDay, int leap) {
    // Month and day come back from the lunar date, as the status bar has always shown them.
    int gYear = 0, gMonth = 0, gDay = 0;
    // The Gregorian month and day come from converting the lunar date back, while the year shown
    // is the one passed in.
    PDateToGDate(lunarYear, lunarMonth, lunarDay, leap, &gYear, &gMonth, &gDay);
    return std::to_string(year) + "年" + std::to_string(gMonth) + "月" + std::to_string(gDay) +
           "日－农历" + std::to_string(lunarYear) + "年" +
           LunarDateText(lunarMonth, lunarDay, leap);
}

} // namespace tessaly
