// Printing birthday records: one line a record, or a JSON array with the table's column names.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "SqlCipher.h"

namespace tessaly::store {
class Query;
}

namespace tessaly::cli {

// A value printed after a record's own columns.
struct ExtraField {
    std::string name; // the JSON field
    std::string json; // the JSON value, quotes included for a text
    std::string text; // the text column
};

// One record's values by the column names of table BirthDay; a column the file lacks is null.
class RecordValues {
public:
    static constexpr std::array<const char*, 13> kColumns = {
        "IID",     "FName",   "BYear",  "BMonth", "BDay",    "FGregorian",  "FCaption",
        "TelNum1", "TelNum2", "EMail1", "EMail2", "cardnum", "accountvalue"};

    // Where each column is among a statement's `count` columns, named by `name`.
    static std::array<int, kColumns.size()> Positions(int count,
                                                      const std::function<std::string(int)>& name);
    // The values of the statement's current row.
    static RecordValues Of(const store::SqlStatement& row,
                           const std::array<int, kColumns.size()>& positions);

    const store::SqlValue& operator[](const char* column) const;
    std::array<store::SqlValue, kColumns.size()> values;
};

// Every row of the query from its first, as text lines "IID<TAB>name<TAB>公历|农历 Y-M-D
// <TAB>phone<TAB>note" (a lunar leap month written 闰M) or as one JSON array.
void printRecords(std::ostream& out, store::Query& query, bool json);
// One record, followed by `extra`: a text line, or a JSON object without a line end.
std::string formatRecord(const RecordValues& record, bool json,
                         const std::vector<ExtraField>& extra);
// The JSON array, or the lines, of records formatted by formatRecord.
void printFormatted(std::ostream& out, bool json, const std::vector<std::string>& records);

} // namespace tessaly::cli
