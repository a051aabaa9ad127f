/*
 * Runs single-row lookups, deletes and a name scan on the data module's work query. Each function
 * creates a WorkQuery and reports Busy, or false, when Run refuses.
 */
#include "PersonRows.h"

#include "FieldValue.h"
#include "WorkQuery.h"

namespace tessaly::store {

namespace {

// A statement that yields a row when it finds one.
RowHit Hit(TDM1& dm, const std::string& sql, std::vector<SqlValue> parameters) {
    WorkQuery work(dm);
    // A refused Run means nothing was executed, so the row's presence is unknown.
    if (!work.Run(sql, std::move(parameters))) return RowHit::Busy;
    return work.query().IsEmpty() ? RowHit::Absent : RowHit::Found;
}

} // namespace

RowHit FindPerson(TDM1& dm, std::int64_t iid) {
    // The IID is bound to the ? placeholder, not written into the statement text.
    return Hit(dm, "SELECT IID FROM BirthDay WHERE IID=?", {SqlValue(iid)});
}

RowHit FindNamedDate(TDM1& dm, const std::string& name, int year, int month, int day) {
    return Hit(dm,
               "SELECT IID FROM BirthDay WHERE FName=? AND BYear=? AND BMonth=? AND BDay=? LIMIT 1",
               {name, std::int64_t{year}, std::int64_t{month}, std::int64_t{day}});
}

RowHit DeletePerson(TDM1& dm, std::int64_t iid) {
    WorkQuery work(dm);
    if (!work.Run("DELETE FROM BirthDay WHERE IID=?", {SqlValue(iid)})) return RowHit::Busy;
    // The connection's change count for the DELETE is zero when no row had this IID.
    return dm.TotalADOConnection.Database().Changes() == 0 ? RowHit::Absent : RowHit::Found;
}

bool ReadAllNames(TDM1& dm, const std::function<void(std::size_t count)>& expect,
                  const std::function<void(std::string_view name)>& take) {
    WorkQuery work(dm);
    if (!work.Run("SELECT FName FROM BirthDay")) return false;
    Query& names = work.query();
    // The count goes to expect before take gets any name, so the receiver can reserve space.
    expect(static_cast<std::size_t>(names.RecordCount()));
    for (int row = 0; row < names.RecordCount(); ++row)
        take(ValueAsString(names.ValueAt(row, 0)));
    return true;
}

} // namespace tessaly::store
