#include "QueryRowSource.h"

#include "FieldValue.h"

namespace tessaly::interchange {

namespace {

// The columns of a record in the order of TPersonInfoRecord.
constexpr std::array<const char*, 12> kColumns = {
    "FName",   "BYear",   "BMonth", "BDay",   "FGregorian", "FCaption",
    "TelNum1", "TelNum2", "EMail1", "EMail2", "cardnum",    "accountvalue"};

store::TPersonInfoRecord RecordOfColumns(const store::Query& query, int row,
                                         const std::array<int, 12>& columns) {
    const auto text = [&](int column) {
        return column < 0 ? std::string() : store::ValueAsString(query.ValueAt(row, column));
    };
    store::TPersonInfoRecord r;
    r.FName = text(columns[0]);
    r.BYear = text(columns[1]);
    r.BMonth = text(columns[2]);
    r.BDay = text(columns[3]);
    r.FGregorian = columns[4] >= 0 && store::ValueAsBoolean(query.ValueAt(row, columns[4]));
    r.FCaption = text(columns[5]);
    r.TelNum1 = text(columns[6]);
    r.TelNum2 = text(columns[7]);
    r.EMail1 = text(columns[8]);
    r.EMail2 = text(columns[9]);
    r.cardnum = text(columns[10]);
    r.accountvalue = text(columns[11]);
    return r;
}

} // namespace

QueryRowSource::QueryRowSource(store::TDM1& dm, store::Query& query)
    : dm_(dm), query_(query), afterScroll_(std::move(dm.AfterScrollHook)) {
    dm_.AfterScrollHook = nullptr;
    query_.DisableControls();
    for (std::size_t i = 0; i < kColumns.size(); ++i) columns_[i] = query_.FindField(kColumns[i]);
}

QueryRowSource::~QueryRowSource() {
    query_.EnableControls();
    dm_.AfterScrollHook = std::move(afterScroll_);
    // Back on the first row with the hook attached, so the record panel shows that row.
    if (query_.Active()) query_.First();
}

store::TPersonInfoRecord QueryRowSource::Current() const {
    return RecordOfColumns(query_, query_.RecNo(), columns_);
}

store::TPersonInfoRecord RecordOfRow(const store::Query& query, int row) {
    std::array<int, 12> columns{};
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        columns[i] = query.FindField(kColumns[i]);
    return RecordOfColumns(query, row, columns);
}

} // namespace tessaly::interchange
