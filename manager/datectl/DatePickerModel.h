// The state of the date picker without a window: the date, the null state, the three edit
// fields, the typing state machine, stepping and the display text. The widget only forwards
// keys and mouse presses and paints what this class says.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "DateRange.h"

namespace tessaly {
class UserDialogs;
}

namespace tessaly::datectl {

enum TShowMode { smGregorian, smLunar };
enum TDateDisplayFormat { dfLong, dfShort };

class EReadDateError : public std::runtime_error {
public:
    EReadDateError() : std::runtime_error("Can't Read Date Value while it is null") {}
};

enum DateField { fdYear = 1, fdMonth = 2, fdDay = 3 };

// A field's place in the display text, counted in characters (code points), end exclusive.
struct TextRange {
    int begin, end;
};

class DatePickerModel {
public:
    inline static const std::string DateErrorText = "输入日期错误!";

    // `dialogs` shows the message of a lunar date that does not exist; `today` is the date a
    // picker takes when it stops being null.
    DatePickerModel(UserDialogs& dialogs, std::function<std::int64_t()> today);

    // Called whenever the date or the null state changed.
    std::function<void()> OnChange;

    std::int64_t Date() const; // throws EReadDateError while null
    void SetDate(std::int64_t day);
    bool IsNull() const { return isNull_; }
    void SetIsNull(bool isNull);
    bool CanSetNull() const { return canSetNull_; }
    void SetCanSetNull(bool canSetNull);

    TShowMode ShowMode() const { return showMode_; }
    void SetShowMode(TShowMode mode);
    TDateDisplayFormat DateFormat() const { return format_; }
    void SetDateFormat(TDateDisplayFormat format) { format_ = format; }
    char DateSeparator() const { return separator_; }
    void SetDateSeparator(char separator) { separator_ = separator; }
    char DateSpace() const { return space_; }
    void SetDateSpace(char space) { space_ = space; }
    bool LeadZero() const { return leadZero_; }
    void SetLeadZero(bool leadZero) { leadZero_ = leadZero; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    DateField CurrentField() const { return field_; }
    bool Typing() const { return typing_; }
    // True when the lunar calendar is shown and the date lies outside its range: the text
    // shows placeholders and lunar typing and stepping are refused.
    bool OutOfLunarRange() const;

    // The text shown (UTF-8) and where the fields lie in it.
    std::string Text() const;
    static TextRange FieldRange(DateField field);
    // The part of the current field that is highlighted: its leading blanks are not.
    TextRange HighlightRange() const;
    // The field under a pointer at `x`, given the width of the first n characters of the text.
    DateField FieldAt(int x, const std::function<int(int)>& prefixWidth) const;

    // Keys and their effects.
    void TypeDigit(int digit);
    // Takes the digits typed into the field; false when they name no date of the calendar shown
    // (the user has been told, the date stays as it was).
    bool Commit();
    void CancelTyping();
    void Step(int delta);
    void PreviousField(); // Left: not below year
    void NextField();     // Right: not beyond day
    void CycleField();    // "." and "/": day goes back to year
    void SelectField(DateField field);
    void InsertKey(); // Insert: leave the null state
    void DeleteKey(); // Delete: enter it

private:
    struct Fields {
        int year, month, day;
        bool leap;
    };
    Fields FieldsOfDate() const;
    Fields ShownFields() const;
    // A typed year or month keeps the day, held at the month's last day when the month is
    // shorter (a leap month the year lacks becomes the regular one).
    Fields WithDayHeld(Fields f) const;
    void SetDateSilently(std::int64_t day);
    void StepYear(Fields f, int delta);
    void StepMonth(Fields f, int delta);
    void StepDay(int delta);
    void Changed();

    UserDialogs& dialogs_;
    std::function<std::int64_t()> today_;
    std::int64_t date_;
    bool isNull_ = false;
    bool canSetNull_ = true;
    TShowMode showMode_ = smGregorian;
    TDateDisplayFormat format_ = dfLong;
    char separator_ = '/';
    char space_ = '-';
    bool leadZero_ = false;
    bool readOnly_ = false;
    DateField field_ = fdYear;
    bool typing_ = false;
    Fields fields_{};
    // The day before a typed year or month held it at a shorter month's end (0: none); a longer
    // month typed next gives it back.
    int heldDay_ = 0;
};

} // namespace tessaly::datectl
