/*
 * Maps each day of the window to month-day keys in both calendars and records, per key, the
 * earliest window day that reaches it, so a lookup is one array read. The constructor walks the
 * days in order, and each new day fills the keys passed over since the previous day, which files a
 * skipped date under the day after it.
 */
#include "upcoming_days.h"

#include <cstdint>
#include <cstdlib>

#include "lunacore.h"

namespace {

int gregorianKey(int month, int day) {
    return month * 70 + day;
}
int lunarKey(int month, int day, bool leap) {
    return month * 70 + (leap ? 35 : 0) + day;
}

// Marks the keys after `from` up to `to` with `dayIndex` where no earlier day did; the keys run
// around at the year's end when `to` is below `from`.
template <std::size_t N> void reach(std::array<int, N>& first, int from, int to, int dayIndex) {
    // Starting one past `from` skips the previous day's own key, which already holds an earlier
    // index. For example, Gregorian 28 February (key 168) followed by 1 March (key 211) fills keys
    // 169..211 with this day, which covers 29 February.
    for (std::size_t key = static_cast<std::size_t>(from + 1) % N;; key = (key + 1) % N) {
        if (first[key] < 0) first[key] = dayIndex;
        if (key == static_cast<std::size_t>(to)) break;
    }
}

} // namespace

UpcomingDays::UpcomingDays(double today, int days) {
    gregorian_.fill(-1);
    lunar_.fill(-1);
    int lastGregorian = 0, lastLunar = 0;
    for (int i = 0; i <= days; ++i) {
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(static_cast<std::int64_t>(today) + i, &y, &m, &d);
        std::int32_t ly = 0, lm = 0, ld = 0, leap = 0;
        GDateToPDate(y, m, d, &ly, &lm, &ld, &leap);
        const int g = gregorianKey(m, d);
        const int l = lunarKey(lm, ld, leap != 0);
        if (i == 0) {
            gregorian_[g] = 0;
            lunar_[l] = 0;
        } else {
            reach(gregorian_, lastGregorian, g, i);
            reach(lunar_, lastLunar, l, i);
        }
        lastGregorian = g;
        lastLunar = l;
    }
}

std::optional<int> UpcomingDays::DaysUntil(bool gregorian, int month, int day) const {
    const int m = std::abs(month);
    if (m < 1 || m > 12 || day < 1 || day > 31) return std::nullopt;
    const int first =
        gregorian ? gregorian_[gregorianKey(m, day)] : lunar_[lunarKey(m, day, month < 0)];
    if (first < 0) return std::nullopt;
    return first;
}
