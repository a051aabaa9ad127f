#include "ListTexts.h"

#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly {

std::string CalendarKindText(bool gregorian) { return gregorian ? "公历" : "农历"; }

std::string AgeCellText(bool gregorian, int birthYear, int todayYear, int todayLunarYear) {
    const int age = (gregorian ? todayYear : todayLunarYear) - birthYear;
    return age >= 1 ? std::to_string(age) + "岁" : std::string();
}

std::string TodayText(int year, int lunarYear, int lunarMonth, int lunarDay, int leap) {
    // Month and day come back from the lunar date, as the status bar has always shown them.
    int gYear = 0, gMonth = 0, gDay = 0;
    PDateToGDate(lunarYear, lunarMonth, lunarDay, leap, &gYear, &gMonth, &gDay);
    return std::to_string(year) + "年" + std::to_string(gMonth) + "月" + std::to_string(gDay) +
           "日－农历" + std::to_string(lunarYear) + "年" +
           LunarDateText(lunarMonth, lunarDay, leap);
}

}  // namespace tessaly
