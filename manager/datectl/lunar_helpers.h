// Lunar helpers over the manager's date values: a date value is the library's day number
// as a floating-point count of days, the time of day as the fraction. Texts are UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::array<std::string_view, 12> LunarMonthNames = {
    "一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};

inline constexpr std::array<std::string_view, 30> LunarDayNames = {
    "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
    "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};

// The mark written before a leap month's number or name.
inline constexpr std::string_view kLeapMark = "闰";

// Takes a leading leap mark off text and tells whether there was one. Besides 闰 it reads 润,
// the slip of the pen that earlier versions wrote into their texts.
bool TakeLeapMark(std::string& text);

// A stored month in digits as every list shows it: "闰" and the month for a leap lunar month
// (negative BMonth, "闰4"), else the month ("4").
std::string MonthCellText(int bmonth);

// "闰" for a leap month, the month's name (or "?" outside 1-12), "月", then the day's name,
// or the day in digits followed by "日" outside 1-30.
std::string LunarDateText(int month, int day, int leap);

// A calendar cell's caption: the month's name on the first day of a lunar month ("闰"
// before it in a leap month), the day's name on the others; empty outside the lunar range.
std::string LunarDayCaption(double date);

// A lunar date: month 1-12, day 1-30, leap for the leap month of that number.
struct LunarDate {
    int year = 0, month = 0, day = 0;
    bool leap = false;
};

// What the calendar library reads for a date outside its range: lunar 1899-01-01. The windows
// show a clock set beyond the range as that day.
inline constexpr LunarDate kBeforeLunarRange{1899, 1, 1, false};

// The lunar date of a date value's day; nothing outside the lunar range (Gregorian 1900-01-31
// to 2101-01-28).
std::optional<LunarDate> LunarDateOf(double date);

// Today's local date and its lunar date, from one look at the clock.
struct TodayInBothCalendars {
    double date = 0;                // a date value without a time part
    std::optional<LunarDate> lunar; // nothing when the clock stands outside the lunar range
};
TodayInBothCalendars TodayLunar();

// The lunar date of a date value; outside the lunar range the library's defaults
// (1899, 1, 1, no leap) are left in the out values.
void DateToLunar(int& year, int& month, int& day, int& leap, double date);

// The date value of a valid lunar date; 0 when the library rejects the date.
double LunarToDate(int year, int month, int day, int leap);

// The lunar date that lies the given number of days after the given one.
void LunarAddDays(int year, int month, int day, int leap, int days, int& outYear, int& outMonth,
                  int& outDay, int& outLeap);

// Today's local date as a date value (no time part).
double TodayDate();
