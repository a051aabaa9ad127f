/*
 * Steps the table's rows through one prepared statement and turns each row into a record. The
 * statement's columns are matched to the record columns by name once, at construction.
 */
#include "TableRowSource.h"

#include "RecordColumns.h"
#include "TableScan.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tessaly::interchange {

namespace {

// Column names ignore the case of ASCII letters, as the engine does.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

TableRowSource::TableRowSource(store::SqlDatabase& db)
    : rows_(store::PrepareTableScan(db)), count_(store::CountTableRows(db)) {
    // -1 marks a record column the table lacks; when two table columns match one name, the later
    // one wins.
    columns_.fill(-1);
    for (int c = 0; c < rows_.ColumnCount(); ++c)
        for (std::size_t i = 0; i < kRecordColumns.size(); ++i)
            if (SameName(rows_.ColumnName(c), kRecordColumns[i])) columns_[i] = c;
}

void TableRowSource::First() {
    rows_.Reset();
    // Reset lets First restart the scan at any time; eof_ starts true, so Next called before First
    // does nothing.
    eof_ = !rows_.Step();
}

void TableRowSource::Next() {
    if (!eof_) eof_ = !rows_.Step();
}

store::TPersonInfoRecord TableRowSource::Current() const {
    return RecordFromRow(columns_, [this](int column) { return rows_.Column(column); });
}

} // namespace tessaly::interchange
