/*
 * Builds and reads the lines of the record file and of its CSV form. AppendRecordLine writes every
 * field through AppendGbk and follows each with the separator, the FF byte or a comma. Reading
 * splits a line with SplitFields, decodes each field from GBK or UTF-8 as the LineFormat says,
 * undoes escapes where that version has them, and passes the texts to FinishRecord. FinishRecord
 * checks the date and points and rewrites them as plain decimal. A version-1 note broken over
 * several lines is read in steps: ParseRecordFields stops at the first line, ContinueNote appends
 * each later line, and FinishRecord must then be called. A leap lunar month is kept as a negative
 * month number throughout.
 */
#include "RecordLine.h"

#include "FieldEscaping.h"
#include "GbkCodec.h"
#include "lunar_helpers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace tessaly::interchange {

namespace {

// True when "TRUE" appears anywhere in the flag, ignoring case: "True" or "true" gives a Gregorian
// date, while "False" or an empty flag gives a lunar one.
bool ContainsTrue(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper.find("TRUE") != std::string::npos;
}

// Pads 0 to 9 with a leading zero, so 4 gives "04"; 10 and up, and negative numbers, are written
// unchanged.
std::string TwoDigits(long long n) {
    return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

// A leap lunar month in a CSV date: the leap mark before the month ("1990-闰04-03"), so the date
// still splits into three numbers at its "-".
std::string CsvDate(const store::TPersonInfoRecord& r) {
    long long month = 0, day = 0;
    // A month that is not a number is written unchanged. Leap month -4 becomes the leap mark
    // followed by "04", so the date gains no "-" of its own.
    std::string monthText = r.BMonth;
    if (ParseDecimal(r.BMonth, month))
        monthText = month < 0 ? std::string(kLeapMark) + TwoDigits(-month) : TwoDigits(month);
    // For example, year "1990", month "5" and day "3" give "1990-05-03".
    const std::string dayText = ParseDecimal(r.BDay, day) ? TwoDigits(day) : r.BDay;
    return r.BYear + "-" + monthText + "-" + dayText;
}

// The texts between the separators of a date.
std::vector<std::string> SplitDate(const std::string& date, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = date.find(separator, start);
        // substr with npos takes the rest of the text. "1990--03" gives an empty middle part,
        // which then fails as a month.
        parts.push_back(date.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The year, month and day of a CSV date in one of its four forms: 1990-05-03, 1990/05/03,
// 1990.05.03 or 19900503. A leap lunar month is read in two forms: "闰" before the month
// (1985-闰04-12, as this program writes it) and a "0" before the negative month (1985-0-4-12,
// as the Windows program wrote month -4, padding every month below 10).
bool SplitCsvDate(const std::string& date, store::TPersonInfoRecord& r) {
    std::vector<std::string> parts;
    // The first of "-", "/" and "." that is present decides, in that order. With none of them the
    // date must be exactly eight characters, cut as four, two and two.
    const char separator = date.find('-') != std::string::npos   ? '-'
                           : date.find('/') != std::string::npos ? '/'
                           : date.find('.') != std::string::npos ? '.'
                                                                 : '\0';
    if (separator == '\0') {
        if (date.size() != 8) return false;
        parts = {date.substr(0, 4), date.substr(4, 2), date.substr(6, 2)};
    } else {
        parts = SplitDate(date, separator);
    }
    bool leap = false;
    // "1985-0-4-12" splits into four parts; dropping the "0" leaves 1985, 4 and 12, read as leap
    // month 4.
    if (separator == '-' && parts.size() == 4 && parts[1] == "0") {
        leap = true;
        parts.erase(parts.begin() + 1);
    } else if (parts.size() == 3) {
        // TakeLeapMark decides from the month text whether it carries the leap mark.
        leap = TakeLeapMark(parts[1]);
    }
    long long month = 0;
    // A negative month in the text is refused, so a leap month comes only from the two marks
    // above. Year and day stay as text for FinishRecord to check.
    if (parts.size() != 3 || !ParseDecimal(parts[1], month) || month < 0) return false;
    r.BYear = parts[0];
    // Stored as a negative month number: leap month 4 becomes "-4".
    r.BMonth = std::to_string(leap ? -month : month);
    r.BDay = parts[2];
    return true;
}

// Fails on bytes that are not valid in the encoding. Otherwise the decoded text replaces what
// `out` held.
bool Decode(std::string_view bytes, TextEncoding encoding, bool unescape, std::string& out) {
    if (encoding == TextEncoding::Gbk) {
        if (!DecodeGbkInto(bytes, out)) return false;
    } else {
        if (!IsValidUtf8(bytes)) return false;
        out.assign(bytes);
    }
    // Only a backslash starts an escape; most fields have none and are taken as they are.
    if (unescape && out.find('\\') != std::string::npos) out = UnescapeField(out);
    return true;
}

std::string_view FieldOrEmpty(const std::vector<std::string_view>& fields, std::size_t k) {
    // A missing field reads as empty, so a line with fewer trailing columns still gives a record,
    // with those texts empty.
    return k < fields.size() ? fields[k] : std::string_view();
}

bool DecodeColumns(const std::vector<std::string_view>& fields, std::size_t first,
                   TextEncoding encoding, bool unescape, store::TPersonInfoRecord& r) {
    // Same field order as AppendRecordLine writes: two phones, two mails, card number, points.
    std::string* columns[] = {&r.TelNum1, &r.TelNum2, &r.EMail1,
                              &r.EMail2,  &r.cardnum, &r.accountvalue};
    for (std::size_t i = 0; i < std::size(columns); ++i)
        if (!Decode(FieldOrEmpty(fields, first + i), encoding, unescape, *columns[i])) return false;
    return true;
}

// On success the text is rewritten in plain decimal, so " +07" becomes "7". Both bounds are
// inclusive.
bool ToInt(std::string& text, long long low, long long high, long long& value) {
    if (!ParseDecimal(text, value) || value < low || value > high) return false;
    text = std::to_string(value);
    return true;
}

} // namespace

FileKind FileKindOf(const std::string& fileName) {
    // The last four characters are compared without case, so "LIST.CSV" is a CSV file. Anything
    // else, including a name shorter than four characters, is a record file.
    if (fileName.size() < 4) return FileKind::RecordFile;
    std::string ext = fileName.substr(fileName.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".csv" ? FileKind::Csv : ext == ".vcf" ? FileKind::VCard : FileKind::RecordFile;
}

std::string VersionLine() {
    // The version is written four digits wide; ReadVersionLine reads "0003" back as 3.
    return std::string(kVersionText) + "0003" + std::string(kLineEnd);
}

std::string FormatRecordLine(const store::TPersonInfoRecord& r, FileKind kind) {
    std::string line;
    line.reserve(160);
    AppendRecordLine(r, kind, line);
    return line;
}

void AppendRecordLine(const store::TPersonInfoRecord& r, FileKind kind, std::string& line) {
    const bool csv = kind == FileKind::Csv;
    // CSV uses commas and its own escaping rules; the record file uses the FF byte.
    const char separator = csv ? ',' : kRecordSeparator;
    const FieldSeparator escaping = csv ? FieldSeparator::Comma : FieldSeparator::RecordFile;
    // Free texts are escaped only when NeedsEscaping asks for it. Every field, the last one
    // included, is followed by a separator, so the line ends with one before CR LF.
    const auto text = [&](const std::string& t) {
        if (NeedsEscaping(t, escaping))
            AppendGbk(EscapeField(t, escaping), line);
        else
            AppendGbk(t, line);
        line += separator;
    };
    // Dates and the calendar flag are written unescaped.
    const auto plain = [&](const std::string& t) {
        AppendGbk(t, line);
        line += separator;
    };
    // Record file order: name, year, month, day, note, flag, then six columns. CSV puts the date
    // in one field, so its flag is field 3 and its columns start at 4, as ParseRecordFields
    // expects.
    text(r.FName);
    if (csv) {
        plain(CsvDate(r));
    } else {
        plain(r.BYear);
        plain(r.BMonth);
        plain(r.BDay);
    }
    text(r.FCaption);
    plain(r.FGregorian ? "True" : "False");
    for (const std::string* t :
         {&r.TelNum1, &r.TelNum2, &r.EMail1, &r.EMail2, &r.cardnum, &r.accountvalue})
        text(*t);
    line += kLineEnd;
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    // 13 fits a record-file line: its 12 fields plus the empty text after the trailing separator.
    fields.reserve(13);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        // The final text is pushed even when empty, so the result always has at least one element:
        // "a", FF, "b", FF gives "a", "b" and "".
        if (end == std::string_view::npos) break;
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

std::optional<int> ReadVersionLine(std::string_view line) {
    // The number is the text after the first "=", up to any later "=". It must lie between 0 and
    // INT_MAX.
    if (line.find(kVersionText) == std::string_view::npos) return std::nullopt;
    const std::size_t eq = line.find('=');
    std::string_view number = line.substr(eq + 1);
    number = number.substr(0, number.find('='));
    long long version = 0;
    if (!ParseDecimal(number, version) || version < 0 || version > INT_MAX) return std::nullopt;
    return static_cast<int>(version);
}

std::optional<store::TPersonInfoRecord>
ParseRecordFields(const std::vector<std::string_view>& fields, const LineFormat& format,
                  bool& noteContinues) {
    store::TPersonInfoRecord r;
    if (!ParseRecordFields(fields, format, noteContinues, r)) return std::nullopt;
    return r;
}

bool ParseRecordFields(const std::vector<std::string_view>& fields, const LineFormat& format,
                       bool& noteContinues, store::TPersonInfoRecord& r) {
    // Reset first, so a reused record keeps no text or flag from the line before, even when
    // parsing returns early.
    noteContinues = false;
    // Every text is set again or emptied; emptying keeps the memory of the record before.
    for (std::string* text : {&r.FName, &r.BYear, &r.BMonth, &r.BDay, &r.FCaption, &r.TelNum1,
                              &r.TelNum2, &r.EMail1, &r.EMail2, &r.cardnum, &r.accountvalue})
        text->clear();
    // This is only a default. The flag is set from the line before FinishRecord runs, since it
    // picks the month and day ranges there.
    r.FGregorian = true;
    const TextEncoding encoding = format.encoding;
    if (format.kind == FileKind::Csv) {
        std::string date;
        // CSV needs at least name, date, note and flag. The date field is never unescaped.
        if (fields.size() < 4 || !Decode(fields[0], encoding, true, r.FName) ||
            !Decode(fields[1], encoding, false, date) || !SplitCsvDate(date, r) ||
            !Decode(fields[2], encoding, true, r.FCaption) ||
            !DecodeColumns(fields, 4, encoding, true, r))
            return false;
        r.FGregorian = ContainsTrue(fields[3]);
    } else {
        // Names and notes are escaped from version 2 on, the other texts from version 3 on.
        const bool escaped = format.version >= 2;
        // Year, month and day are not escaped in any version.
        if (fields.size() < 5 || !Decode(fields[0], encoding, escaped, r.FName) ||
            !Decode(fields[1], encoding, false, r.BYear) ||
            !Decode(fields[2], encoding, false, r.BMonth) ||
            !Decode(fields[3], encoding, false, r.BDay) ||
            !Decode(fields[4], encoding, escaped, r.FCaption))
            return false;
        // Returns before the columns and before FinishRecord; the caller completes the record.
        if (format.version == 1 && FieldOrEmpty(fields, 5).empty()) {
            noteContinues = true;
            return true;
        }
        // A record-file line also needs field 5, the flag; the columns follow from field 6.
        if (fields.size() < 6 || !DecodeColumns(fields, 6, encoding, format.version >= 3, r))
            return false;
        r.FGregorian = ContainsTrue(fields[5]);
    }
    return FinishRecord(r);
}

bool ContinueNote(std::string_view line, store::TPersonInfoRecord& record, bool& done) {
    const auto fields = SplitFields(line, kRecordSeparator);
    std::string part;
    // SplitFields always yields field 0, so a line without a separator is appended whole.
    // Continuation lines are read as GBK whatever the file's encoding is.
    if (!Decode(fields[0], TextEncoding::Gbk, false, part)) return false;
    // The raw line break is replaced by CR LF inside the note.
    record.FCaption += "\r\n";
    record.FCaption += part;
    const std::string_view flag = FieldOrEmpty(fields, 1);
    // A non-empty field 1 marks the last line of the note.
    done = !flag.empty();
    if (done) record.FGregorian = ContainsTrue(flag);
    return true;
}

bool FinishRecord(store::TPersonInfoRecord& r) {
    long long year = 0, month = 0, day = 0, points = 0;
    // A year is at most four digits and never negative, so a CSV date still splits at its "-".
    if (!ToInt(r.BYear, 0, 9999, year)) return false;
    // Lunar months run from -12 to 12, with negative values for leap months; 0 is refused in both
    // calendars.
    if (!ToInt(r.BMonth, r.FGregorian ? 1 : -12, 12, month) || month == 0) return false;
    // Days are checked against one limit per calendar, 31 or 30, not against the length of the
    // given month.
    if (!ToInt(r.BDay, 1, r.FGregorian ? 31 : 30, day)) return false;
    // Empty points are allowed. Otherwise they must fit an int, and they are rewritten in plain
    // decimal.
    return r.accountvalue.empty() || ToInt(r.accountvalue, INT_MIN, INT_MAX, points);
}

bool ParseDecimal(std::string_view text, long long& out) {
    // Only spaces are trimmed; a tab or a line break makes the text unreadable.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars accepts "-" but not "+", so a plus is removed here. "+-5" is refused, because
    // from_chars alone would accept the "-5" that remains.
    const bool plus = text.starts_with('+');
    if (plus) text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-')) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Rejects trailing text such as "12a", and numbers beyond long long, which from_chars reports
    // as out of range.
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace tessaly::interchange
