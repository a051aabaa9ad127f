/*
 * Derives auxiliary reminders, a months anniversary or the hundredth day, from the current
 * person's birth date and inserts each one as a new row of the reminder list.
 * CurrentReminderSource copies the current row. A milestone function computes the target date. The
 * Add functions then refuse invalid or past dates. InsertReminder refuses a duplicate name and
 * date before it inserts. QueryExpiredAuxiliary reopens the list from today's Gregorian and lunar
 * date keys.
 */
#include "AuxiliaryReminders.h"

#include "ApplicationTitle.h"
#include "ErrorText.h"
#include "ListStatements.h"
#include "PersonRows.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "lunacore.h"
#include "lunar_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaly {

namespace {

constexpr char kHundredDayLabel[] = "100天(辅助提醒)";

// The Gregorian date of the source; nothing when it is no valid date of its calendar.
std::optional<long long> SourceDayNumber(const ReminderSource& s) {
    if (s.gregorian) {
        if (!GDateIsValid(s.year, s.month, s.day)) return std::nullopt;
        return EncodeDate(s.year, s.month, s.day);
    }
    // A negative month marks a leap lunar month: -4 means leap month 4, so leap is 1 and month is
    // 4.
    const int leap = s.month < 0 ? 1 : 0;
    const int month = std::abs(s.month);
    if (!PDateIsValid(s.year, month, s.day, leap)) return std::nullopt;
    std::int32_t y = 0, m = 0, d = 0;
    PDateToGDate(s.year, month, s.day, leap, &y, &m, &d);
    if (!GDateIsValid(y, m, d)) return std::nullopt;
    return EncodeDate(y, m, d);
}

Milestone GregorianMilestone(long long dayNumber) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(dayNumber, &y, &m, &d);
    return {dayNumber, y, m, d};
}

// Refuses a milestone whose day has begun before now; the user is told with `failure`.
bool StillAhead(const Milestone& milestone, double now, UserDialogs& ui,
                const std::string& failure) {
    // now carries the time of day, so a milestone on today is refused once the day has begun: now
    // 45000.25 fails against day 45000 and passes against day 45001.
    if (now <= static_cast<double>(milestone.dayNumber)) return true;
    ui.ShowMessage(failure);
    return false;
}

bool InsertReminder(store::TDM1& dm, UserDialogs& ui, const std::string& label,
                    const ReminderSource& source, const Milestone& milestone, bool gregorian) {
    store::Query& list = dm.BtdNtyADOQuery;
    // The row name is the person's name, a dash and the label, for example "Name-100天(辅助提醒)"; the
    // duplicate check matches this name together with the milestone date.
    const std::string name = source.name + "-" + label;
    try {
        // The same reminder made twice would remind twice.
        const store::RowHit hit =
            store::FindNamedDate(dm, name, milestone.year, milestone.month, milestone.day);
        if (hit == store::RowHit::Busy) return false;
        if (hit == store::RowHit::Found) {
            ui.ShowMessage(FormatS("“%s”已经存在，没有再次添加。", name));
            return false;
        }
    } catch (const std::exception& e) {
        ui.ShowMessage("添加" + label + "失败：\r" + store::DescribeError(e));
        return false;
    }
    try {
        list.Insert();
        list.FieldByName("FName").SetAsString(name);
        list.FieldByName("TelNum1").SetAsString(source.phone);
        list.FieldByName("BYear").SetAsInteger(milestone.year);
        list.FieldByName("BMonth").SetAsInteger(milestone.month);
        list.FieldByName("BDay").SetAsInteger(milestone.day);
        list.FieldByName("FGregorian").SetAsBoolean(gregorian);
        list.FieldByName("FCaption").SetAsString(label + "\r\n" + source.note);
        list.FieldByName("cardnum").SetAsString(source.cardnum);
        list.FieldByName("accountvalue").SetAsString("0");
        list.Post();
        return true;
    } catch (const std::exception& e) {
        // If Post fails while the dataset is still inserting, Cancel drops the half-filled row so
        // the list does not stay in insert state.
        if (list.State() == store::DataSetState::Insert) list.Cancel();
        ui.ShowMessage("添加" + label + "失败：\r" + store::DescribeError(e));
        return false;
    }
}

} // namespace

std::optional<Milestone> MonthsMilestone(const ReminderSource& source, int months) {
    const auto birth = SourceDayNumber(source);
    if (!birth) return std::nullopt;
    if (source.gregorian) {
        // Months are counted from year 0. For a birth on 2023-11-30 plus 3 months: total =
        // 2023*12+10+3 = 24289, which gives year 2024 and month 2, and the day is clamped to 29.
        const int total = source.year * 12 + (source.month - 1) + months;
        const int year = total / 12;
        const int month = total % 12 + 1;
        const int day = std::min(source.day, static_cast<int>(daysOfMonthG(year, month)));
        if (!GDateIsValid(year, month, day)) return std::nullopt;
        return Milestone{EncodeDate(year, month, day), year, month, day};
    }
    std::int32_t y = source.year, m = std::abs(source.month), d = source.day;
    std::int32_t leap = source.month < 0 ? 1 : 0;
    // incPMonth moves the year, month, day and leap flag in place; when it returns false, there is
    // no milestone.
    if (!incPMonth(&y, &m, &d, &leap, months, 1)) return std::nullopt;
    std::int32_t gy = 0, gm = 0, gd = 0;
    PDateToGDate(y, m, d, leap, &gy, &gm, &gd);
    if (!GDateIsValid(gy, gm, gd)) return std::nullopt;
    // The day number is Gregorian and is used for the past-date check; the stored date stays
    // lunar, with a leap month negative again.
    return Milestone{EncodeDate(gy, gm, gd), y, leap ? -m : m, d};
}

std::optional<Milestone> HundredDayMilestone(const ReminderSource& source) {
    const auto birth = SourceDayNumber(source);
    if (!birth) return std::nullopt;
    // The birth day counts as day one, so the hundredth day is 99 days later: a birth on day N
    // gives N+99.
    return GregorianMilestone(*birth + 99);
}

std::optional<ReminderSource> CurrentReminderSource(store::Query& list) {
    // With no open query or no current row, there is nothing to derive a reminder from.
    if (!list.Active() || list.IsEmpty()) return std::nullopt;
    ReminderSource s;
    s.name = list.FieldByName("FName").AsString();
    s.phone = list.FieldByName("TelNum1").AsString();
    s.cardnum = list.FieldByName("cardnum").AsString();
    s.note = list.FieldByName("FCaption").AsString();
    s.gregorian = list.FieldByName("FGregorian").AsBoolean();
    s.year = static_cast<int>(list.FieldByName("BYear").AsInteger());
    s.month = static_cast<int>(list.FieldByName("BMonth").AsInteger());
    s.day = static_cast<int>(list.FieldByName("BDay").AsInteger());
    return s;
}

bool AddMonthsReminder(store::TDM1& dm, UserDialogs& ui, double now, int months,
                       const std::string& label, const ReminderSource& source) {
    const auto milestone = MonthsMilestone(source, months);
    if (!milestone) {
        ui.ShowMessage("添加" + label + "失败：生日日期无效！");
        return false;
    }
    if (!StillAhead(*milestone, now, ui, FormatS("添加%s失败：日期已过！", label))) return false;
    return InsertReminder(dm, ui, label, source, *milestone, source.gregorian);
}

bool AddHundredDayReminder(store::TDM1& dm, UserDialogs& ui, double now,
                           const ReminderSource& source) {
    const auto milestone = HundredDayMilestone(source);
    if (!milestone) {
        ui.ShowMessage("添加百日记录失败：生日日期无效！");
        return false;
    }
    if (!StillAhead(*milestone, now, ui, "添加百日记录失败：日期已过！")) return false;
    // The hundred-day reminder is stored as a Gregorian date even when the birth date is lunar.
    return InsertReminder(dm, ui, kHundredDayLabel, source, *milestone, true);
}

void QueryExpiredAuxiliary(store::TDM1& dm, double today) {
    // The time of day is dropped; when LunarDateOf has no lunar date, kBeforeLunarRange is used
    // instead.
    const long long day = static_cast<long long>(std::floor(today));
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(day, &y, &m, &d);
    const LunarDate lunar = LunarDateOf(static_cast<double>(day)).value_or(kBeforeLunarRange);
    store::Query& list = dm.BtdNtyADOQuery;
    list.Close();
    list.SetSQL(store::ExpiredAuxiliarySql(store::DateKey(y, m, d),
                                           store::DateKey(lunar.year, lunar.month, lunar.day)));
    // Both date keys are already in the SQL text, so parameters left from the previous statement
    // are cleared before Open.
    list.ClearParameters();
    list.Open();
}

} // namespace tessaly
