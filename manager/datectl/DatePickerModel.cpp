/*
 * Keeps a date picker's state apart from its widget: the date as a day number, the null state, the
 * Gregorian or lunar view, the format and the selected field. Typed digits collect in fields_ and
 * become a date only on Commit, which Step and every field move call first. Each new date reaches
 * OnChange through Changed, and a typed date that does not exist is reported through UserDialogs.
 */
#include "DatePickerModel.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "UserDialogs.h"
#include "lunacore.h"

namespace tessaly::datectl {

namespace {

// A field of `digits` characters: zero-padded with leading zeros on, else blank-padded.
std::string Pad(int value, int digits, bool leadZero) {
    char buffer[16];
    // Pad(5, 2, true) gives "05" and Pad(5, 2, false) gives " 5".
    std::snprintf(buffer, sizeof buffer, leadZero ? "%0*d" : "%*d", digits, value);
    return buffer;
}

int Clamp(int value, int low, int high) {
    return std::clamp(value, low, high);
}

// The byte offset of each character of a UTF-8 text, and the text's length at the end.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

} // namespace

DatePickerModel::DatePickerModel(UserDialogs& dialogs, std::function<std::int64_t()> today)
    : dialogs_(dialogs), today_(std::move(today)), date_(ClampDay(today_())) {}

std::int64_t DatePickerModel::Date() const {
    if (isNull_) throw EReadDateError();
    return date_;
}

void DatePickerModel::SetDate(std::int64_t day) {
    // Leaving the null state this way fires no event of its own; a new value does.
    day = ClampDay(day);
    isNull_ = false;
    typing_ = false;
    heldDay_ = 0;
    // Typed digits and the held day are dropped even when the day stays the same.
    if (day == date_) return;
    date_ = day;
    Changed();
}

void DatePickerModel::SetIsNull(bool isNull) {
    if (isNull == isNull_) return;
    if (isNull && !canSetNull_) return;
    typing_ = false;
    isNull_ = isNull;
    // Leaving the null state this way lands on today, never on the day shown before.
    date_ = isNull ? 0 : ClampDay(today_());
    Changed();
}

void DatePickerModel::SetCanSetNull(bool canSetNull) {
    canSetNull_ = canSetNull;
    if (!canSetNull && isNull_) SetIsNull(false);
}

void DatePickerModel::SetShowMode(TShowMode mode) {
    if (mode == showMode_) return;
    // Typed digits and a held day belong to the calendar they were typed in.
    typing_ = false;
    heldDay_ = 0;
    showMode_ = mode;
}

bool DatePickerModel::OutOfLunarRange() const {
    return showMode_ == smLunar && !isNull_ && !InLunarRange(date_);
}

DatePickerModel::Fields DatePickerModel::FieldsOfDate() const {
    if (showMode_ == smLunar) {
        LunarYMD l{};
        if (!ToLunar(date_, l)) return {0, 0, 0, false};
        return {l.year, l.month, l.day, l.leap};
    }
    const YMD g = DecodeDay(date_);
    return {g.year, g.month, g.day, false};
}

DatePickerModel::Fields DatePickerModel::ShownFields() const {
    if (!typing_) return FieldsOfDate();
    // While the year or month is being typed, the day is shown as it would be kept. With day 31
    // and a typed month 2, day 28 or 29 is shown.
    return field_ == fdDay ? fields_ : WithDayHeld(fields_);
}

DatePickerModel::Fields DatePickerModel::WithDayHeld(Fields f) const {
    // heldDay_ brings back a day that a shorter month cut. After 31 January and a typed month 2,
    // the date becomes 28 February with 31 held; typing month 3 next gives 31 March.
    if (heldDay_ > 0) f.day = heldDay_;
    if (showMode_ == smGregorian) {
        // Before the commit a typed month can still be 0 or above 12, so MonthLength is asked only
        // for a real month.
        if (f.month >= 1 && f.month <= 12) f.day = std::min(f.day, MonthLength(f.year, f.month));
        return f;
    }
    if (f.leap && getPMonthDays(f.year, f.month, 1) == 0) f.leap = false;
    // Zero outside the lunar range: the finished date is refused there.
    const int days = getPMonthDays(f.year, f.month, f.leap ? 1 : 0);
    if (days > 0) f.day = std::min(f.day, days);
    return f;
}

std::string DatePickerModel::Text() const {
    // Blanks of space_ fill the same layout, so the fields keep their places when there is no date
    // to show.
    if (isNull_ || OutOfLunarRange()) {
        const std::string four(4, space_), two(2, space_);
        if (format_ == dfShort) return four + separator_ + two + separator_ + two;
        return four + "年" + two + "月" + two + "日";
    }
    const Fields f = ShownFields();
    const std::string year = Pad(f.year, 4, leadZero_);
    const std::string month = Pad(std::abs(f.month), 2, leadZero_);
    const std::string day = Pad(f.day, 2, leadZero_);
    if (format_ == dfShort) return year + separator_ + month + separator_ + day;
    return year + "年" + month + (f.leap ? "闰" : "月") + day + "日";
}

TextRange DatePickerModel::FieldRange(DateField field) {
    // Both layouts put one character between the fields: 年/月 or the separator.
    switch (field) {
    case fdYear:
        return {0, 4};
    case fdMonth:
        return {5, 7};
    case fdDay:
        return {8, 10};
    }
    return {0, 4};
}

TextRange DatePickerModel::HighlightRange() const {
    TextRange range = FieldRange(field_);
    const std::string text = Text();
    const std::vector<std::size_t> starts = CharacterStarts(text);
    // Skips a field's blank padding so the highlight starts at its first digit, while keeping at
    // least one character. A month shown as " 5" highlights 6 to 7.
    while (range.begin < range.end - 1 &&
           text[starts[static_cast<std::size_t>(range.begin)]] == ' ')
        ++range.begin;
    return range;
}

DateField DatePickerModel::FieldAt(int x, const std::function<int(int)>& prefixWidth) const {
    // prefixWidth(n) gives the pixel width of the first n characters. An x past the start of a
    // field selects that field.
    if (x > prefixWidth(FieldRange(fdDay).begin)) return fdDay;
    if (x > prefixWidth(FieldRange(fdMonth).begin)) return fdMonth;
    return fdYear;
}

void DatePickerModel::TypeDigit(int digit) {
    if (readOnly_ || digit < 0 || digit > 9) return;
    if (isNull_) SetIsNull(false);
    if (OutOfLunarRange()) return;
    if (!typing_) {
        fields_ = FieldsOfDate();
        // A preset value the first digit replaces.
        if (field_ == fdYear) fields_.year = 1000;
        if (field_ == fdMonth) fields_.month = 10;
        if (field_ == fdDay) fields_.day = 10;
        typing_ = true;
    }
    switch (field_) {
    case fdYear:
        // Digits append until the year passes 999, then the next digit starts a new year. Typing
        // 2, 0, 2, 4 gives 2024, and a fifth digit 5 gives 5.
        fields_.year = fields_.year > 999 ? digit : fields_.year * 10 + digit;
        break;
    case fdMonth:
        // Typing 1 then 2 gives 12; 1 then 5 gives 5.
        fields_.month = (fields_.month <= 1 && digit <= 2) ? fields_.month * 10 + digit : digit;
        // A typed month number names the regular month; the leap month is reached by stepping.
        fields_.leap = false;
        break;
    case fdDay:
        // Typing 2 then 9 gives 29, 3 then 1 gives 31, and 3 then 5 gives 5.
        if (fields_.day <= 2)
            fields_.day = fields_.day * 10 + digit;
        else if (fields_.day == 3 && digit <= 1)
            fields_.day = 30 + digit;
        else
            fields_.day = digit;
        break;
    }
}

void DatePickerModel::CancelTyping() {
    typing_ = false;
}

bool DatePickerModel::Commit() {
    if (!typing_) return true;
    // The flag is cleared before any check, so a refused date also drops the typed digits and
    // keeps the old date.
    typing_ = false;
    if (isNull_) return true;
    Fields f = fields_;
    switch (field_) {
    case fdYear:
        // Two-digit years are widened: 24 becomes 2024, 30 becomes 2030 and 31 becomes 1931.
        if (f.year < 100) f.year += f.year <= 30 ? 2000 : 1900;
        break;
    case fdMonth:
        // A typed 0 becomes 1 and a typed 13 becomes 12.
        f.month = Clamp(f.month, 1, 12);
        break;
    case fdDay:
        f.day = Clamp(f.day, 1, 31);
        heldDay_ = 0;
        break;
    }
    int wanted = f.day;
    if (field_ != fdDay) {
        wanted = heldDay_ > 0 ? heldDay_ : f.day;
        f = WithDayHeld(f);
    }
    // A typed day the month lacks is refused in both calendars, never moved silently.
    std::int64_t day = 0;
    bool exists = false;
    if (showMode_ == smLunar) {
        exists = FromLunar({f.year, f.month, f.day, f.leap}, day);
    } else if (f.day <= MonthLength(f.year, f.month)) {
        exists = true;
        day = EncodeDay(f.year, f.month, f.day);
    }
    if (!exists) {
        dialogs_.ShowMessage(DateErrorText);
        return false;
    }
    SetDate(day);
    // Keeps the day that the month cut, so a later typed month can bring it back.
    heldDay_ = wanted > f.day ? wanted : 0;
    return true;
}

void DatePickerModel::Step(int delta) {
    if (readOnly_ || isNull_) return;
    Commit();
    // A step starts from the shown date and forgets any day held from typing.
    heldDay_ = 0;
    if (OutOfLunarRange()) return;
    const Fields f = FieldsOfDate();
    switch (field_) {
    case fdYear:
        StepYear(f, delta);
        break;
    case fdMonth:
        StepMonth(f, delta);
        break;
    case fdDay:
        StepDay(delta);
        break;
    }
}

void DatePickerModel::StepYear(Fields f, int delta) {
    if (showMode_ == smGregorian) {
        f.year = Clamp(f.year + delta, 100, 9999);
        // Stepping 29 February 2024 on by one year gives 28 February 2025.
        f.day = std::min(f.day, MonthLength(f.year, f.month));
        SetDateSilently(EncodeDay(f.year, f.month, f.day));
        return;
    }
    f.year = Clamp(f.year + delta, 1900, 2100);
    // A year without this leap month goes to the regular month of the same number.
    if (f.leap && getPMonthDays(f.year, f.month, 1) == 0) f.leap = false;
    f.day = std::min(f.day, getPMonthDays(f.year, f.month, f.leap ? 1 : 0));
    std::int64_t day = 0;
    if (FromLunar({f.year, f.month, f.day, f.leap}, day)) SetDateSilently(day);
}

void DatePickerModel::StepMonth(Fields f, int delta) {
    if (showMode_ == smLunar) {
        std::int32_t y = f.year, m = f.month, d = f.day, leap = f.leap ? 1 : 0;
        // The date moves only when incPMonth returns 1; any other result leaves it as it is.
        if (incPMonth(&y, &m, &d, &leap, delta, 1) != 1) return;
        std::int64_t day = 0;
        if (FromLunar({y, m, d, leap == 1}, day)) SetDateSilently(day);
        return;
    }
    f.month += delta;
    // December plus one goes to January of the next year, and January minus one goes to December
    // of the year before. In year 9999 the month stops at 12, and in year 100 it stops at 1.
    if (f.month > 12) {
        if (f.year < 9999)
            ++f.year, f.month = 1;
        else
            f.month = 12;
    } else if (f.month < 1) {
        if (f.year > 100)
            --f.year, f.month = 12;
        else
            f.month = 1;
    }
    f.day = std::min(f.day, MonthLength(f.year, f.month));
    SetDateSilently(EncodeDay(f.year, f.month, f.day));
}

void DatePickerModel::StepDay(int delta) {
    const std::int64_t day = ClampDay(date_ + delta);
    // In the lunar calendar a step never leaves the range it can show.
    if (showMode_ == smLunar && !InLunarRange(day)) return;
    SetDateSilently(day);
}

void DatePickerModel::SetDateSilently(std::int64_t day) {
    // Unlike SetDate, this neither clamps the day nor clears the typing state, the null state or
    // the held day.
    if (day == date_) return;
    date_ = day;
    Changed();
}

void DatePickerModel::PreviousField() {
    Commit();
    // The field moves, stopping at the first and last fields, even when Commit refused the typed
    // date.
    if (field_ > fdYear) field_ = static_cast<DateField>(field_ - 1);
}

void DatePickerModel::NextField() {
    Commit();
    if (field_ < fdDay) field_ = static_cast<DateField>(field_ + 1);
}

void DatePickerModel::CycleField() {
    Commit();
    // Unlike PreviousField and NextField, this wraps from the day field back to the year.
    field_ = field_ == fdDay ? fdYear : static_cast<DateField>(field_ + 1);
}

void DatePickerModel::SelectField(DateField field) {
    Commit();
    field_ = field;
}

void DatePickerModel::InsertKey() {
    if (!readOnly_ && isNull_) SetIsNull(false);
}

void DatePickerModel::DeleteKey() {
    // The picker goes null only where canSetNull_ allows it, since SetIsNull decides.
    if (!readOnly_) SetIsNull(true);
}

void DatePickerModel::Changed() {
    if (OnChange) OnChange();
}

} // namespace tessaly::datectl
