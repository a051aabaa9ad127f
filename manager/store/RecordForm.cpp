/*
 * Moves a record form's values into the current data-set row and converts memo text between its
 * two line-end forms. StoreFormToRecord writes each field to its named column, then runs the memo
 * through NoteOfMemoText last, so a points line added at `now` is stored with "\r\n" ends like the
 * rest.
 */
#include "RecordForm.h"

#include "FieldValue.h"
#include "Query.h"
#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly::store {

ClockTime LocalNow() {
    TMinuteTime now;
    now.loadcurrentlocal();
    int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
    // Seconds are decoded but dropped: ClockTime keeps minutes only.
    DecodeMinuteTime(now.asUInt64(), &y, &m, &d, &h, &mi, &s);
    return {y, m, d, h, mi};
}

// No zero padding: minute 7 prints as "7".
std::string PointsNoteLine(const ClockTime& at, long long points) {
    return std::to_string(at.year) + "-" + std::to_string(at.month) + "-" + std::to_string(at.day) +
           " " + std::to_string(at.hour) + ":" + std::to_string(at.minute) + " 消费" +
           std::to_string(points) + "分";
}

std::string MemoWithPointsLine(const std::string& memo, const ClockTime& at, long long points) {
    const std::string line = PointsNoteLine(at, points);
    if (memo.empty()) return line;
    // A newline is inserted only when the memo lacks a final one, so no blank line appears before
    // the points line.
    return memo + (memo.back() == '\n' ? "" : "\n") + line;
}

std::string MemoTextOfNote(const std::string& note) {
    std::string memo;
    memo.reserve(note.size());
    // A '\r' is dropped only when a '\n' follows it; a lone '\r' stays.
    for (std::size_t i = 0; i < note.size(); ++i)
        if (!(note[i] == '\r' && i + 1 < note.size() && note[i + 1] == '\n')) memo += note[i];
    return memo;
}

std::string NoteOfMemoText(const std::string& memo) {
    std::string note;
    // Extra room for the '\r' each line end gains.
    note.reserve(memo.size() + memo.size() / 16);
    for (const char c : memo) {
        if (c == '\n') note += '\r';
        note += c;
    }
    return note;
}

bool PointsTextIsValid(const std::string& text) {
    std::int64_t value = 0;
    // Empty text is valid and means no total.
    return text.empty() || ParseInteger(text, value);
}

void StoreFormToRecord(Query& dataSet, const RecordFormValues& form, const ClockTime& now) {
    if (form.date) {
        int year = 0, month = 0, day = 0, leap = 0;
        if (form.lunarShown) {
            // Only the lunar conversion can set `leap`; the Gregorian branch leaves it 0.
            DateToLunar(year, month, day, leap, *form.date);
        } else {
            std::uint16_t y = 0, m = 0, d = 0;
            DecodeDate(static_cast<std::int64_t>(*form.date), &y, &m, &d);
            year = y, month = m, day = d;
        }
        dataSet.FieldByName("BYear").SetAsInteger(year);
        // A leap month is stored negative: leap month 4 becomes -4.
        dataSet.FieldByName("BMonth").SetAsInteger(leap ? -month : month);
        dataSet.FieldByName("BDay").SetAsInteger(day);
    }
    dataSet.FieldByName("FName").SetAsString(form.name);
    dataSet.FieldByName("TelNum1").SetAsString(form.phone);
    dataSet.FieldByName("cardnum").SetAsString(form.card);
    std::int64_t total = 0;
    // Empty or non-integer text clears the column to null.
    if (!form.points.empty() && ParseInteger(form.points, total))
        dataSet.FieldByName("accountvalue").SetAsInteger(total);
    else
        dataSet.FieldByName("accountvalue").Clear();
    // Any other selector text is stored as empty text.
    dataSet.FieldByName("EMail2").SetAsString(form.sex == "男" || form.sex == "女" ? form.sex : "");
    dataSet.FieldByName("FGregorian").SetAsBoolean(form.gregorianChecked);
    std::string memo = form.memo;
    std::int64_t added = 0;
    // Points for this visit that do not parse add no line.
    if (!form.addedPoints.empty() && ParseInteger(form.addedPoints, added))
        memo = MemoWithPointsLine(memo, now, added);
    dataSet.FieldByName("FCaption").SetAsString(NoteOfMemoText(memo));
}

} // namespace tessaly::store
