/*
 * Prepares an unfiltered scan of BirthDay and counts its rows with COUNT(*); a missing,
 * non-integer or negative count comes back as 0.
 */
#include "TableScan.h"

#include <variant>

namespace tessaly::store {

SqlStatement PrepareTableScan(SqlDatabase& db) {
    return db.Prepare("SELECT * FROM BirthDay");
}

std::uint64_t CountTableRows(SqlDatabase& db) {
    SqlStatement count = db.Prepare("SELECT COUNT(*) FROM BirthDay");
    if (!count.Step()) return 0;
    const SqlValue value = count.Column(0);
    const auto* n = std::get_if<std::int64_t>(&value);
    return n && *n > 0 ? static_cast<std::uint64_t>(*n) : 0;
}

} // namespace tessaly::store
