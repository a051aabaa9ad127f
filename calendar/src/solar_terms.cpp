// The dates of the 24 solar terms, read from the generated table.
#include "lunacore.h"
#include "lunar_term_days.h"

using namespace lunacore;

extern "C" TMinuteTime getLunarTermDay(std::int32_t year, std::uint32_t term) {
    if (term > 23 || year < kTermFirstYear || year >= kTermFirstYear + kTermYears)
        return TMinuteTime::null();
    TMinuteTime t(year, 1, 1, 0, 0, 0);
    t.incDay(lunarTermDays[(year - kTermFirstYear) * 24 + static_cast<int>(term)]);
    return t;
}
