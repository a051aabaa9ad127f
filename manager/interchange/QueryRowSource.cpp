/*
 * Reads store query rows as records by column position. The constructor looks up the position of
 * each record column once, so Current reads values by index with no name lookup per row.
 * Construction disables the query's controls and takes the scroll hook hold; destruction undoes
 * both, then moves to the first row.
 */
#include "QueryRowSource.h"

#include "RecordColumns.h"

namespace tessaly::interchange {

namespace {

store::TPersonInfoRecord RecordOfColumns(const store::Query& query, int row,
                                         const std::array<int, 12>& columns) {
    return RecordFromRow(columns, [&](int column) { return query.ValueAt(row, column); });
}

} // namespace

QueryRowSource::QueryRowSource(store::TDM1& dm, store::Query& query)
    : query_(query), hold_(std::in_place, dm) {
    query_.DisableControls();
    for (std::size_t i = 0; i < kRecordColumns.size(); ++i)
        columns_[i] = query_.FindField(kRecordColumns[i]);
}

QueryRowSource::~QueryRowSource() {
    query_.EnableControls();
    hold_.reset();
    // Back on the first row with the hook running again, so the record panel shows that row.
    if (query_.Active()) query_.First();
}

store::TPersonInfoRecord QueryRowSource::Current() const {
    // RecNo() is the current row's display position, the same kind of position that RecordOfRow
    // takes.
    return RecordOfColumns(query_, query_.RecNo(), columns_);
}

store::TPersonInfoRecord RecordOfRow(const store::Query& query, int row) {
    // Unlike QueryRowSource, this looks the column positions up on every call.
    std::array<int, 12> columns{};
    for (std::size_t i = 0; i < kRecordColumns.size(); ++i)
        columns[i] = query.FindField(kRecordColumns[i]);
    return RecordOfColumns(query, row, columns);
}

} // namespace tessaly::interchange
