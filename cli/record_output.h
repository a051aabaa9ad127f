// Printing birthday records: one line a record, or a JSON array with the table's column names.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::store {
class Query;
}

// A value printed after a record's own columns.
struct ExtraField {
    std::string name; // the JSON field
    std::string json; // the JSON value, quotes included for a text
    std::string text; // the text column
};

// Every row of the query from its first, as text lines "IID<TAB>name<TAB>公历|农历 Y-M-D
// <TAB>phone<TAB>note" (a lunar leap month written 闰M) or as one JSON array.
void printRecords(std::ostream& out, tessaly::store::Query& query, bool json);
// The given rows in the given order, each followed by the fields `extra` gives for it.
void printRecords(std::ostream& out, tessaly::store::Query& query, bool json,
                  const std::vector<int>& rows,
                  const std::function<std::vector<ExtraField>(tessaly::store::Query&)>& extra);
