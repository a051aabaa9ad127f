#pragma once
// Text of the library source file that holds the solar-term table.
#include <cstdint>
#include <span>
#include <string>

namespace solarterms {

// C++ source defining lunacore::lunarTermDays with one line of 24 values per year.
std::string termDaysSource(std::span<const std::uint16_t> table);

} // namespace solarterms
