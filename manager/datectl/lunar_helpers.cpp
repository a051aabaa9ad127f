/*
 * Bridges the manager's floating-point date values and the lunar calendar library. decode drops
 * the time fraction and splits the day number into Gregorian parts, which GDateToPDate converts to
 * lunar; PDateToGDate and EncodeDate go the other way. The text helpers build Chinese month and
 * day names from the header's tables. LunarAddDays goes through a date value, so the counting
 * happens in Gregorian day numbers.
 */
#include "lunar_helpers.h"

#include <cmath>
#include <cstdint>

#include "lunacore.h"

namespace {

struct GregorianDate {
    std::int32_t year, month, day;
};

// Only the whole-day part of a date value counts, as it does for the date picker.
GregorianDate decode(double date) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(static_cast<std::int64_t>(std::trunc(date)), &y, &m, &d);
    return {y, m, d};
}

// The character earlier versions wrote for the leap mark.
constexpr std::string_view kMistakenLeapMark = "润";

} // namespace

std::string MonthCellText(int bmonth) {
    // -4 gives "闰4", and 4 gives "4".
    return bmonth < 0 ? std::string(kLeapMark) + std::to_string(-bmonth) : std::to_string(bmonth);
}

bool TakeLeapMark(std::string& text) {
    // At most one mark is removed: "闰4" becomes "4" and the call returns true.
    for (const std::string_view mark : {kLeapMark, kMistakenLeapMark}) {
        if (std::string_view(text).starts_with(mark)) {
            text.erase(0, mark.size());
            return true;
        }
    }
    return false;
}

std::string LunarDateText(int month, int day, int leap) {
    std::string text = leap == 1 ? std::string(kLeapMark) : "";
    // A month of 13 reads "?".
    text += month >= 1 && month <= 12 ? LunarMonthNames[month - 1] : "?";
    text += "月";
    if (day >= 1 && day <= 30)
        text += LunarDayNames[day - 1];
    else
        text += std::to_string(day) + "日";
    return text;
}

std::string LunarDayCaption(double date) {
    const GregorianDate g = decode(date);
    std::int32_t y = 0, m = 0, d = 0, leap = 0;
    if (GDateToPDate(g.year, g.month, g.day, &y, &m, &d, &leap) != 1) return {};
    // On days other than the first, only the day's name is shown: day 15 gives "十五".
    if (d != 1) return std::string(LunarDayNames[d - 1]);
    // The first day of a leap fourth month reads "闰四月".
    return std::string(leap ? kLeapMark : "") + std::string(LunarMonthNames[m - 1]) + "月";
}

void DateToLunar(int& year, int& month, int& day, int& leap, double date) {
    const GregorianDate g = decode(date);
    // The result code is deliberately not passed on: callers read the defaults.
    GDateToPDate(g.year, g.month, g.day, &year, &month, &day, &leap);
}

std::optional<LunarDate> LunarDateOf(double date) {
    const GregorianDate g = decode(date);
    std::int32_t y = 0, m = 0, d = 0, leap = 0;
    if (GDateToPDate(g.year, g.month, g.day, &y, &m, &d, &leap) != 1) return std::nullopt;
    // The library marks a leap month with 1.
    return LunarDate{y, m, d, leap == 1};
}

TodayInBothCalendars TodayLunar() {
    const double today = TodayDate();
    return {today, LunarDateOf(today)};
}

double LunarToDate(int year, int month, int day, int leap) {
    std::int32_t y = 0, m = 0, d = 0;
    if (PDateToGDate(year, month, day, leap, &y, &m, &d) != 1) return 0;
    return static_cast<double>(EncodeDate(y, m, d));
}

void LunarAddDays(int year, int month, int day, int leap, int days, int& outYear, int& outMonth,
                  int& outDay, int& outLeap) {
    // Adding happens on the date value, so month lengths and leap months come from the library:
    // for example, 30 days after a day 1 converts to Gregorian, adds 30, then converts back.
    DateToLunar(outYear, outMonth, outDay, outLeap, LunarToDate(year, month, day, leap) + days);
}

double TodayDate() {
    TMinuteTime now;
    now.loadcurrentlocal();
    std::int32_t y = 0, m = 0, d = 0;
    // Only the year, month and day are kept, so the result has no time fraction.
    DecodeMinuteTime(now.asUInt64(), &y, &m, &d, nullptr, nullptr, nullptr);
    return static_cast<double>(EncodeDate(y, m, d));
}
