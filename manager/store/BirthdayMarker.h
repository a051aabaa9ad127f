// Which days of one Gregorian year carry a birthday, by the rule every view follows
// (NextBirthday): a 29 February falls on 28 February in a common year, a lunar 30th on the 29th
// of a short month, a leap month's birthday in the regular month when the year lacks that leap
// month, and a birthday only in the years after its birth year. A lunar birthday may fall on no
// day of a Gregorian year, on one, or on two (early in the eleventh or twelfth lunar month it can
// fall both in January and in December).
#pragma once

#include "BirthdayMarks.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tessaly::store {

// A record's date as stored: `month` is negative for a lunar leap month; a birth year of 0 or
// less does not tell.
struct MarkedRecord {
    bool gregorian;
    std::int64_t month;
    std::int64_t day;
    std::int64_t birthYear;
};

// Collects the marks of one year, one record at a time.
class BirthdayMarker {
public:
    explicit BirthdayMarker(int year) : year_(year) {}

    int Year() const { return year_; }
    void Add(const MarkedRecord& record);
    const datectl::DayMarks& Marks() const { return marks_; }

private:
    // The days of the year on which one month and day of a calendar fall, with the year of that
    // calendar each belongs to.
    struct Falls {
        int count = 0;
        std::array<int, 2> month{}, day{}, year{};
    };
    static constexpr int kSlots = 2 * 25 * 32; // calendar, month -12..12, day 0..31

    const Falls& FallsOf(bool gregorian, int month, int day);

    int year_;
    datectl::DayMarks marks_;
    // Records share a few hundred months and days: each is placed once.
    std::array<std::optional<Falls>, kSlots> falls_{};
};

} // namespace tessaly::store
