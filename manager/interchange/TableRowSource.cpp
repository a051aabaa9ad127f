#include "TableRowSource.h"

#include <algorithm>
#include <cctype>

namespace tessaly::interchange {

namespace {

// Column names compare as the engine compares them: ASCII letters without case.
bool SameName(const std::string& a, const char* b) {
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                  std::tolower(static_cast<unsigned char>(y)); });
}

} // namespace

TableRowSource::TableRowSource(store::SqlDatabase& db)
    : statement_(db.Prepare("SELECT * FROM BirthDay")) {
    columns_.fill(-1);
    for (int c = 0; c < statement_.ColumnCount(); ++c) {
        const std::string name = statement_.ColumnName(c);
        for (std::size_t i = 0; i < kRecordColumns.size(); ++i)
            if (SameName(name, kRecordColumns[i])) columns_[i] = c;
    }
    First();
}

void TableRowSource::First() {
    statement_.Reset();
    seen_ = 0;
    Next();
}

void TableRowSource::Next() {
    eof_ = !statement_.Step();
    if (eof_)
        rowCount_ = seen_;
    else
        ++seen_;
}

store::TPersonInfoRecord TableRowSource::Current() const {
    return RecordFromRow(columns_, [&](int column) { return statement_.Column(column); });
}

} // namespace tessaly::interchange
