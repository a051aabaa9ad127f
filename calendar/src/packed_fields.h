// Field layout of the packed date-time and of the duration FormatSecondsDelta returns.
#pragma once

#include <cstdint>

namespace lunacore {

struct Field {
    unsigned shift;
    unsigned width;

    constexpr std::uint64_t mask() const { return ((std::uint64_t{1} << width) - 1) << shift; }
    constexpr std::uint64_t get(std::uint64_t packed) const { return (packed & mask()) >> shift; }
    // Masks the value to the field width; no validation.
    constexpr std::uint64_t put(std::uint64_t packed, std::int64_t v) const {
        return (packed & ~mask()) | ((static_cast<std::uint64_t>(v) << shift) & mask());
    }
};

inline constexpr Field kSecond{0, 6};
inline constexpr Field kMinute{6, 6};
inline constexpr Field kHour{12, 5};
inline constexpr Field kDay{17, 5};
inline constexpr Field kMonth{22, 4};
inline constexpr Field kYear{26, 12};

// Bits 0-37: everything but the reserved bits; bits 17-37: the date alone.
inline constexpr std::uint64_t kOrderedBits = (std::uint64_t{1} << 38) - 1;
inline constexpr std::uint64_t kDateBits = kOrderedBits & ~((std::uint64_t{1} << 17) - 1);

constexpr std::uint64_t packDateTime(std::int64_t year, std::int64_t month, std::int64_t day,
                                     std::int64_t hour, std::int64_t minute, std::int64_t second) {
    std::uint64_t v = 0;
    v = kYear.put(v, year);
    v = kMonth.put(v, month);
    v = kDay.put(v, day);
    v = kHour.put(v, hour);
    v = kMinute.put(v, minute);
    return kSecond.put(v, second);
}

} // namespace lunacore
