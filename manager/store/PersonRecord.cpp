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

std::string NameKey(const std::string& name) {
    std::string key = name;
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above and stay as they are.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

} // namespace tessaly::store
