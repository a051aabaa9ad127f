// Printing birthday records: one line a record, or a JSON array with the table's column names.
#pragma once

#include <iosfwd>

namespace tessaly::store {
class Query;
}

// Every row of the query from its first, as text lines "IID<TAB>name<TAB>公历|农历 Y-M-D
// <TAB>phone<TAB>note" (a lunar leap month written 闰M) or as one JSON array.
void printRecords(std::ostream& out, tessaly::store::Query& query, bool json);
