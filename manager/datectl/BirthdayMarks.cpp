/*
 * Keeps one byte per month and day. For example, February 29 sits at 1 * 31 + 28 = 59.
 */
#include "BirthdayMarks.h"

namespace tessaly::datectl {

namespace {

// Mark's 64-bit values reach this check unchanged, so a huge month is refused before any index is
// formed.
bool InTable(std::int64_t month, std::int64_t day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

} // namespace

bool DayMarks::Marked(int month, int day) const {
    return InTable(month, day) && entries_[std::size_t((month - 1) * 31 + day - 1)] != 0;
}

void DayMarks::Mark(std::int64_t month, std::int64_t day) {
    if (InTable(month, day)) entries_[std::size_t((month - 1) * 31 + day - 1)] = 1;
}

int DayMarks::Count() const {
    int n = 0;
    for (std::uint8_t e : entries_)
        n += e != 0;
    return n;
}

} // namespace tessaly::datectl
