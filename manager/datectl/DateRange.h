// The limits of the date controls and small Gregorian steps on day numbers (day 0 = 1899-12-30).
#pragma once

#include <algorithm>
#include <cstdint>

namespace tessaly::datectl {

inline constexpr std::int64_t MinDay = -657434; // 0100-01-01
inline constexpr std::int64_t MaxDay = 2958465; // 9999-12-31

inline constexpr std::int64_t ClampDay(std::int64_t day) {
    return std::clamp(day, MinDay, MaxDay);
}

struct YMD {
    int year, month, day;
};

YMD DecodeDay(std::int64_t day);
std::int64_t EncodeDay(int year, int month, int day);
int MonthLength(int year, int month);
// 0 Sunday .. 6 Saturday.
int WeekdayOf(std::int64_t day);

// A lunar date; `leap` is true for the leap month that follows the regular month `month`.
struct LunarYMD {
    int year, month, day;
    bool leap;
};

// False outside the range the calendar library converts.
bool ToLunar(std::int64_t day, LunarYMD& out);
// False when the library rejects the lunar date.
bool FromLunar(const LunarYMD& lunar, std::int64_t& day);
inline bool InLunarRange(std::int64_t day) {
    LunarYMD unused{};
    return ToLunar(day, unused);
}

} // namespace tessaly::datectl
