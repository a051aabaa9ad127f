/*
 * Declares the generated solar-term table: each year's 24 day offsets from January 1.
 */
#pragma once
#include <cstdint>
namespace lunacore {
inline constexpr int kTermFirstYear = 1900;
inline constexpr int kTermYears = 201;
extern const std::uint16_t lunarTermDays[kTermYears * 24];
} // namespace lunacore
