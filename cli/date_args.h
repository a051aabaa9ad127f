// Parsing of the date and year arguments of the front end, and the messages every command gives
// for a date it cannot use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly::cli {

struct DateArg {
    int year, month, day;
};

// "YYYY-MM-DD" with a four-digit year and one- or two-digit month and day; only the
// shape is checked, not whether the date exists.
std::optional<DateArg> parseDateArg(std::string_view text);

// A date argument that names a real day, or the message that says what is wrong with it.
struct CheckedDate {
    std::optional<DateArg> date;
    std::string error; // empty when `date` is set
};

// A real Gregorian date written as above.
CheckedDate readGregorianArg(std::string_view text);
// A real lunar date of 1900-2100, a day of the leap month when `leap` is set.
CheckedDate readLunarArg(std::string_view text, bool leap);

// The message for a Gregorian date the lunar calendar does not reach.
std::string outsideLunarRange(std::string_view text);

// A year of one to four digits.
std::optional<int> parseYearArg(std::string_view text);

std::string formatDate(int year, int month, int day);

} // namespace tessaly::cli
