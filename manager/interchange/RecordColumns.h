// The columns of table BirthDay that make a record, in the order of TPersonInfoRecord, and the
// record built from one row of values, wherever the row comes from.
#pragma once

#include "FieldValue.h"
#include "PersonRecord.h"

#include <array>

namespace tessaly::interchange {

inline constexpr std::array<const char*, 12> kRecordColumns = {
    "FName",   "BYear",   "BMonth", "BDay",   "FGregorian", "FCaption",
    "TelNum1", "TelNum2", "EMail1", "EMail2", "cardnum",    "accountvalue"};

// `columns` holds the position of each of kRecordColumns in the row (-1: missing, read as empty);
// `value(position)` gives the row's value there.
template <typename ValueAt>
store::TPersonInfoRecord RecordFromRow(const std::array<int, 12>& columns, ValueAt value) {
    const auto text = [&](int column) {
        return column < 0 ? std::string() : store::ValueAsString(value(column));
    };
    store::TPersonInfoRecord r;
    r.FName = text(columns[0]);
    r.BYear = text(columns[1]);
    r.BMonth = text(columns[2]);
    r.BDay = text(columns[3]);
    r.FGregorian = columns[4] >= 0 && store::ValueAsBoolean(value(columns[4]));
    r.FCaption = text(columns[5]);
    r.TelNum1 = text(columns[6]);
    r.TelNum2 = text(columns[7]);
    r.EMail1 = text(columns[8]);
    r.EMail2 = text(columns[9]);
    r.cardnum = text(columns[10]);
    r.accountvalue = text(columns[11]);
    return r;
}

} // namespace tessaly::interchange
