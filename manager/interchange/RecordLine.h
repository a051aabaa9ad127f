// One line of a record file or CSV file, as bytes: building it from a record and reading the
// fields back. Lines and fields are split on bytes before any decoding: the separators (FF, the
// comma, CR, LF) never occur inside a GBK or GB18030 character.
#pragma once

#include "FileKind.h"
#include "PersonRecord.h"
#include "TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::interchange {

inline constexpr char kRecordSeparator = '\xFF';
inline constexpr std::string_view kLineEnd = "\r\n";

// "FILEVER(禁止修改此行!) =" in GBK; the version line is this, the version digits and CR LF.
inline constexpr std::string_view kVersionText =
    "FILEVER(\xBD\xFB\xD6\xB9\xD0\xDE\xB8\xC4\xB4\xCB\xD0\xD0!) =";
inline constexpr int kCurrentVersion = 3;
// The whole version line this program writes.
std::string VersionLine();

// The bytes of one record line, CR LF included.
std::string FormatRecordLine(const store::TPersonInfoRecord& record, FileKind kind);
// As FormatRecordLine, appending to `line`: a writer of many lines reuses one buffer.
void AppendRecordLine(const store::TPersonInfoRecord& record, FileKind kind, std::string& line);

// The fields of a line: the texts between separators; the text after the last separator is the
// last element (empty when the line ends with a separator).
std::vector<std::string_view> SplitFields(std::string_view line, char separator);

// The version a first line carries: nothing when it is no version line (the text is missing or
// the number after "=" cannot be read).
std::optional<int> ReadVersionLine(std::string_view line);

// How the reader takes a record line apart; `version` is ignored for CSV.
struct LineFormat {
    FileKind kind = FileKind::RecordFile;
    int version = kCurrentVersion;
    TextEncoding encoding = TextEncoding::Gbk;
};

// A record from the fields of one line; nothing when a field is missing or cannot be read (a
// date that is not a number or not a possible date, bytes that are no text in the file's
// encoding). `noteContinues` is set for the first line of a version-1 record whose note held raw
// line breaks: that writer left the calendar flag empty and put it on the line where the note
// ends; the record is then finished by ContinueNote and FinishRecord.
std::optional<store::TPersonInfoRecord>
ParseRecordFields(const std::vector<std::string_view>& fields, const LineFormat& format,
                  bool& noteContinues);
// As above, into `record`, whose texts are all set again and keep their memory: a reader of many
// lines reuses one record. False where the other gives nothing; `record` is then of no use.
bool ParseRecordFields(const std::vector<std::string_view>& fields, const LineFormat& format,
                       bool& noteContinues, store::TPersonInfoRecord& record);

// Appends one continuation line of a version-1 note (CR LF and its field 0, the whole line when it
// has no separator). Sets `done` and the calendar flag when its field 1 is not empty. False when
// the line is no GBK text.
bool ContinueNote(std::string_view line, store::TPersonInfoRecord& record, bool& done);

// Checks the numbers of a record and writes them as plain decimal; false when one cannot be read
// or is no possible date.
bool FinishRecord(store::TPersonInfoRecord& record);

// Reads a decimal integer with an optional sign, spaces around allowed.
bool ParseDecimal(std::string_view text, long long& out);

} // namespace tessaly::interchange
