// Parsing of the date and year arguments of the front end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct DateArg {
    int year, month, day;
};

// "YYYY-MM-DD" with a four-digit year and one- or two-digit month and day; only the
// shape is checked, not whether the date exists.
std::optional<DateArg> parseDateArg(std::string_view text);

// A year of one to four digits.
std::optional<int> parseYearArg(std::string_view text);

std::string formatDate(int year, int month, int day);
