#include "QueryRowSource.h"

#include "FieldValue.h"

namespace tessaly::interchange {

namespace {

// The columns of a record in the order of TPersonInfoRecord.
constexpr std::array<const char*, 12> kColumns = {
    "FName",   "BYear",   "BMonth", "BDay",   "FGregorian", "FCaption",
    "TelNum1", "TelNum2", "EMail1", "EMail2", "cardnum",    "accountvalue"};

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

std::string QueryRowSource::Text(int column) const {
    return column < 0 ? std::string() : store::ValueAsString(query_.ValueAt(query_.RecNo(), column));
}

store::TPersonInfoRecord QueryRowSource::Current() const {
    store::TPersonInfoRecord r;
    r.FName = Text(columns_[0]);
    r.BYear = Text(columns_[1]);
    r.BMonth = Text(columns_[2]);
    r.BDay = Text(columns_[3]);
    r.FGregorian = columns_[4] >= 0 &&
                   store::ValueAsBoolean(query_.ValueAt(query_.RecNo(), columns_[4]));
    r.FCaption = Text(columns_[5]);
    r.TelNum1 = Text(columns_[6]);
    r.TelNum2 = Text(columns_[7]);
    r.EMail1 = Text(columns_[8]);
    r.EMail2 = Text(columns_[9]);
    r.cardnum = Text(columns_[10]);
    r.accountvalue = Text(columns_[11]);
    return r;
}

} // namespace tessaly::interchange
