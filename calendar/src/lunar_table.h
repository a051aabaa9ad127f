// The lunar year table for 1900-2100 and the day counts derived from it at compile time.
#pragma once

#include <array>
#include <cstdint>

#include "gregorian_rules.h"

namespace lunacore {

inline constexpr int kFirstLunarYear = 1900;
inline constexpr int kLastLunarYear = 2100;
inline constexpr int kLunarYears = kLastLunarYear - kFirstLunarYear + 1;

// Per year: bits 15..4 set for each regular month 1..12 of 30 days (month 1 = bit 15);
// bits 3..0 the leap month, or 15 for "none, and last year's leap month has 30 days".
// The entry for 2101 only carries that flag for 2100.
inline constexpr std::uint16_t lunarYearInfo[kLunarYears + 1] = {
    0x4BD8, 0x4AE0, 0xA570, 0x54D5, 0xD260, 0xD950, 0x6554, 0x56AF, 0x9AD0, 0x55D2, // 1900
    0x4AE0, 0xA5B6, 0xA4D0, 0xD250, 0xD255, 0xB54F, 0xD6A0, 0xADA2, 0x95B0, 0x4977, // 1910
    0x497F, 0xA4B0, 0xB4B5, 0x6A50, 0x6D40, 0xAB54, 0x2B6F, 0x9570, 0x52F2, 0x4970, // 1920
    0x6566, 0xD4A0, 0xEA50, 0x6A95, 0x5ADF, 0x2B60, 0x86E3, 0x92EF, 0xC8D7, 0xC95F, // 1930
    0xD4A0, 0xD8A6, 0xB55F, 0x56A0, 0xA5B4, 0x25DF, 0x92D0, 0xD2B2, 0xA950, 0xB557, // 1940
    0x6CA0, 0xB550, 0x5355, 0x4DAF, 0xA5B0, 0x4573, 0x52BF, 0xA9A8, 0xE950, 0x6AA0, // 1950
    0xAEA6, 0xAB50, 0x4B60, 0xAAE4, 0xA570, 0x5260, 0xF263, 0xD950, 0x5B57, 0x56A0, // 1960
    0x96D0, 0x4DD5, 0x4AD0, 0xA4D0, 0xD4D4, 0xD250, 0xD558, 0xB540, 0xB6A0, 0x95A6, // 1970
    0x95BF, 0x49B0, 0xA974, 0xA4B0, 0xB27A, 0x6A50, 0x6D40, 0xAF46, 0xAB60, 0x9570, // 1980
    0x4AF5, 0x4970, 0x64B0, 0x74A3, 0xEA50, 0x6B58, 0x5AC0, 0xAB60, 0x96D5, 0x92E0, // 1990
    0xC960, 0xD954, 0xD4A0, 0xDA50, 0x7552, 0x56A0, 0xABB7, 0x25D0, 0x92D0, 0xCAB5, // 2000
    0xA950, 0xB4A0, 0xBAA4, 0xAD50, 0x55D9, 0x4BA0, 0xA5B0, 0x5176, 0x52BF, 0xA930, // 2010
    0x7954, 0x6AA0, 0xAD50, 0x5B52, 0x4B60, 0xA6E6, 0xA4E0, 0xD260, 0xEA65, 0xD530, // 2020
    0x5AA0, 0x76A3, 0x96D0, 0x4AFB, 0x4AD0, 0xA4D0, 0xD0B6, 0xD25F, 0xD520, 0xDD45, // 2030
    0xB5A0, 0x56D0, 0x55B2, 0x49B0, 0xA577, 0xA4B0, 0xAA50, 0xB255, 0x6D2F, 0xADA0, // 2040
    0x4B63, 0x937F, 0x49F8, 0x4970, 0x64B0, 0x68A6, 0xEA5F, 0x6B20, 0xA6C4, 0xAAEF, // 2050
    0x92E0, 0xD2E3, 0xC960, 0xD557, 0xD4A0, 0xDA50, 0x5D55, 0x56A0, 0xA6D0, 0x55D4, // 2060
    0x52D0, 0xA9B8, 0xA950, 0xB4A0, 0xB6A6, 0xAD50, 0x55A0, 0xABA4, 0xA5B0, 0x52B0, // 2070
    0xB273, 0x6930, 0x7337, 0x6AA0, 0xAD50, 0x4B55, 0x4B6F, 0xA570, 0x54E4, 0xD260, // 2080
    0xE968, 0xD520, 0xDAA0, 0x6AA6, 0x56DF, 0x4AE0, 0xA9D4, 0xA4D0, 0xD150, 0xF252, // 2090
    0xD520, 0x0000,                                                                 // 2100
};

constexpr int leapMonthOf(int index) {
    const int low = lunarYearInfo[index] & 0xF;
    return low == 0xF ? 0 : low;
}

constexpr int regularMonthDays(int index, int month) {
    return (lunarYearInfo[index] & (0x10000 >> month)) ? 30 : 29;
}

constexpr int leapMonthDaysOf(int index) {
    if (leapMonthOf(index) == 0) return 0;
    return (lunarYearInfo[index + 1] & 0xF) == 0xF ? 30 : 29;
}

// Length of the j-th month (0-based) in the year's sequence 1..L, leap L, L+1..12.
constexpr int sequenceMonthDays(int index, int j) {
    const int leap = leapMonthOf(index);
    if (leap == 0 || j < leap) return regularMonthDays(index, j + 1);
    if (j == leap) return leapMonthDaysOf(index);
    return regularMonthDays(index, j);
}

struct LunarYearLayout {
    // Day number of the first day of each lunar year; [kLunarYears] is the day after 2100.
    std::array<std::int64_t, kLunarYears + 1> yearStart{};
    // Offset of each month of the sequence from the year's first day; the entry after
    // the last month holds the year's length.
    std::array<std::array<std::uint16_t, 14>, kLunarYears> monthStart{};
    // Months of the whole calendar before each year, for stepping by months.
    std::array<std::int32_t, kLunarYears + 1> monthsBefore{};
};

constexpr LunarYearLayout buildLayout() {
    LunarYearLayout t;
    t.yearStart[0] = mustEncode(1900, 1, 31);
    for (int i = 0; i < kLunarYears; ++i) {
        const int months = leapMonthOf(i) ? 13 : 12;
        int offset = 0;
        for (int j = 0; j < months; ++j) {
            t.monthStart[i][j] = static_cast<std::uint16_t>(offset);
            offset += sequenceMonthDays(i, j);
        }
        for (int j = months; j < 14; ++j)
            t.monthStart[i][j] = static_cast<std::uint16_t>(offset);
        t.yearStart[i + 1] = t.yearStart[i] + offset;
        t.monthsBefore[i + 1] = t.monthsBefore[i] + months;
    }
    return t;
}

inline constexpr LunarYearLayout kLayout = buildLayout();

static_assert(kLayout.yearStart[kLunarYears] == mustEncode(2101, 1, 29),
              "the last lunar day covered is 2101-01-28");
static_assert(kLayout.yearStart[2024 - kFirstLunarYear] == mustEncode(2024, 2, 10));

constexpr int yearLength(int index) {
    return kLayout.monthStart[index][13];
}

} // namespace lunacore
