// The days of one Gregorian year that carry a birthday, as the calendar tab marks them
// (store/BirthdayMarker computes them).
#pragma once

#include <array>
#include <cstdint>

namespace tessaly::datectl {

// One flag per Gregorian month and day, 12 x 31 entries at (month - 1) * 31 + (day - 1). Months
// of fewer than 31 days leave their last entries unused: no cell of the calendar shows them.
class DayMarks {
public:
    static constexpr int kEntries = 12 * 31;

    // False outside months 1-12 and days 1-31.
    bool Marked(int month, int day) const;
    // Does nothing outside months 1-12 and days 1-31.
    void Mark(std::int64_t month, std::int64_t day);
    int Count() const;
    bool operator==(const DayMarks&) const = default;

private:
    std::array<std::uint8_t, kEntries> entries_{};
};

} // namespace tessaly::datectl
