// Which days of one Gregorian year carry a birthday. A Gregorian birthday falls on its month and
// day whatever its year; a lunar birthday falls on every day of the year whose lunar date is its
// own, which may be none (a leap month or a day 30 the lunar calendar lacks near that year), one,
// or two (a birthday early in the eleventh or twelfth lunar month may fall both in January and in
// December of the same Gregorian year).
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

// A record's date as stored: `month` is negative for a lunar leap month.
struct BirthdayDate {
    bool gregorian;
    std::int64_t month;
    std::int64_t day;
};

// Collects the marks of one year, one record at a time.
class BirthdayMarker {
public:
    explicit BirthdayMarker(int year);

    int Year() const { return year_; }
    void Add(const BirthdayDate& birthday);
    const DayMarks& Marks() const { return marks_; }

private:
    // The days of the year that have one lunar date; a lunar date repeats at most once in a
    // Gregorian year.
    struct LunarDays {
        std::uint8_t count = 0;
        std::array<std::uint8_t, 2> month{}, day{};
    };
    static constexpr int kLunarDates = 2 * 12 * 30; // leap or not, month 1-12, day 1-30

    int year_;
    DayMarks marks_;
    std::array<LunarDays, kLunarDates> lunarDays_{};
};

} // namespace tessaly::datectl
