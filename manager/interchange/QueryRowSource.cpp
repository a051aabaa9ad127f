#include "QueryRowSource.h"

namespace tessaly::interchange {

QueryRowSource::QueryRowSource(store::TDM1& dm, store::Query& query)
    : dm_(dm), query_(query), afterScroll_(std::move(dm.AfterScrollHook)) {
    dm_.AfterScrollHook = nullptr;
    query_.DisableControls();
    for (std::size_t i = 0; i < kRecordColumns.size(); ++i)
        columns_[i] = query_.FindField(kRecordColumns[i]);
}

QueryRowSource::~QueryRowSource() {
    query_.EnableControls();
    dm_.AfterScrollHook = std::move(afterScroll_);
    // Back on the first row with the hook attached, so the record panel shows that row.
    if (query_.Active()) query_.First();
}

store::TPersonInfoRecord QueryRowSource::Current() const {
    const int row = query_.RecNo();
    return RecordFromRow(columns_, [&](int column) -> const store::SqlValue& {
        return query_.ValueAt(row, column);
    });
}

} // namespace tessaly::interchange
