// The values of a record form (the main window's record panel or the new-birthday dialog) and
// the one way they are written into the current row of a data set.
#pragma once

#include <optional>
#include <string>

namespace tessaly::store {

class Query;

// A moment of the local clock, to the minute.
struct ClockTime {
    int year, month, day, hour, minute;
};
ClockTime LocalNow();

struct RecordFormValues {
    std::string name;
    std::string phone; // stored as typed, blanks included
    std::string card;
    std::string points;         // the total; empty: none
    std::string sex;            // the selector's text; only "男" and "女" are stored
    std::string memo;           // the memo's text, lines ended by "\n"
    std::optional<double> date; // the picker's date value; none: the picker holds no date
    bool lunarShown = false;    // the picker shows the lunar calendar
    bool gregorianChecked = true;
    // The new-birthday dialog's points for this visit; empty: none (the panel never has them).
    std::string addedPoints;
};

// The note line that records points given at a moment: "2026-3-5 9:7 消费30分".
std::string PointsNoteLine(const ClockTime& at, long long points);
// A memo's text with that line added as its last line.
std::string MemoWithPointsLine(const std::string& memo, const ClockTime& at, long long points);

// Stored notes end their lines with "\r\n", as record files and earlier versions do; a memo
// shows them with "\n".
std::string MemoTextOfNote(const std::string& note);
std::string NoteOfMemoText(const std::string& memo);

// Writes the form into the current row; the caller has put the data set into edit or insert
// mode and posts it. The date is taken in the calendar the picker shows, a lunar leap month as a
// negative month; without a date the stored date stays. A total that is no integer is stored as
// no total only after the caller refused it (PointsTextIsValid).
void StoreFormToRecord(Query& dataSet, const RecordFormValues& form, const ClockTime& now);

// Empty, or a whole integer.
bool PointsTextIsValid(const std::string& text);

} // namespace tessaly::store
