/*
 * Runs single-value queries on the BirthDay table through a WorkQuery on `dm`: a name lookup with
 * the case-folding comparison, and a row count. Each returns false or nothing when Run fails.
 */
#include "RecordLookups.h"

#include "FieldValue.h"
#include "TDM1.h"
#include "WorkQuery.h"

namespace tessaly::store {

bool FindDuplicateName(TDM1& dm, const std::string& name) {
    WorkQuery work(dm);
    std::vector<SqlValue> parameters;
    parameters.emplace_back(name);
    if (!work.Run("SELECT 1 FROM BirthDay WHERE " + std::string(kSameName) + " LIMIT 1",
                  std::move(parameters)))
        return false;
    return !work.query().IsEmpty();
}

std::optional<std::int64_t> CountRecords(TDM1& dm) {
    WorkQuery work(dm);
    if (!work.Run("SELECT COUNT(*) FROM BirthDay") || work.query().IsEmpty()) return std::nullopt;
    return ValueAsInteger(work.query().ValueAt(0, 0));
}

} // namespace tessaly::store
