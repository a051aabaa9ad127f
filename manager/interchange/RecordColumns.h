// The columns of table BirthDay that make a record, in the order of TPersonInfoRecord, and the
// record built from one row of any source that reads a column by its position.
#pragma once

#include "FieldValue.h"
#include "PersonRecord.h"

#include <array>

namespace tessaly::interchange {

inline constexpr std::array<const char*, 12> kRecordColumns = {
    "FName",   "BYear",   "BMonth", "BDay",   "FGregorian", "FCaption",
    "TelNum1", "TelNum2", "EMail1", "EMail2", "cardnum",    "accountvalue"};

// Positions of kRecordColumns in a row; -1 for a column the row does not have.
using RecordColumnPositions = std::array<int, kRecordColumns.size()>;

// `value(position)` gives the value at a position of the row; a missing column is empty text.
template <typename ValueAt>
store::TPersonInfoRecord RecordFromRow(const RecordColumnPositions& at, ValueAt value) {
    const auto text = [&](std::size_t i) {
        return at[i] < 0 ? std::string() : store::ValueAsString(value(at[i]));
    };
    store::TPersonInfoRecord r;
    r.FName = text(0);
    r.BYear = text(1);
    r.BMonth = text(2);
    r.BDay = text(3);
    r.FGregorian = at[4] >= 0 && store::ValueAsBoolean(value(at[4]));
    r.FCaption = text(5);
    r.TelNum1 = text(6);
    r.TelNum2 = text(7);
    r.EMail1 = text(8);
    r.EMail2 = text(9);
    r.cardnum = text(10);
    r.accountvalue = text(11);
    return r;
}

} // namespace tessaly::interchange
