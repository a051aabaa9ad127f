#include "TableRowSource.h"

#include "RecordColumns.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tessaly::interchange {

namespace {

std::uint64_t CountRows(store::SqlDatabase& db) {
    store::SqlStatement count = db.Prepare("SELECT COUNT(*) FROM BirthDay");
    if (!count.Step()) return 0;
    const store::SqlValue value = count.Column(0);
    const auto* n = std::get_if<std::int64_t>(&value);
    return n && *n > 0 ? static_cast<std::uint64_t>(*n) : 0;
}

// Column names ignore the case of ASCII letters, as the engine does.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

TableRowSource::TableRowSource(store::SqlDatabase& db)
    : rows_(db.Prepare("SELECT * FROM BirthDay")), count_(CountRows(db)) {
    columns_.fill(-1);
    for (int c = 0; c < rows_.ColumnCount(); ++c)
        for (std::size_t i = 0; i < kRecordColumns.size(); ++i)
            if (SameName(rows_.ColumnName(c), kRecordColumns[i])) columns_[i] = c;
}

void TableRowSource::First() {
    rows_.Reset();
    eof_ = !rows_.Step();
}

void TableRowSource::Next() {
    if (!eof_) eof_ = !rows_.Step();
}

store::TPersonInfoRecord TableRowSource::Current() const {
    return RecordFromRow(columns_, [this](int column) { return rows_.Column(column); });
}

} // namespace tessaly::interchange
