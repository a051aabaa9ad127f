#include "PersonRecord.h"

#include <tuple>

namespace tessaly::store {

bool SamePerson(const TPersonInfoRecord* a, const TPersonInfoRecord* b) {
    if (!a || !b) return false;
    const auto compared = [](const TPersonInfoRecord& r) {
        return std::tie(r.FName, r.BYear, r.BMonth, r.BDay, r.FGregorian, r.FCaption, r.TelNum1,
                        r.TelNum2, r.EMail2, r.cardnum, r.accountvalue);
    };
    return compared(*a) == compared(*b);
}

} // namespace tessaly::store
