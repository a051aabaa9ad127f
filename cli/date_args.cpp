/*
 * Turns command-line date and year words into numbers and checks them. parseDateArg splits the
 * text at its first two hyphens and passes each piece to digits, which accepts only plain decimal
 * runs within a set length. readGregorianArg and readLunarArg add calendar checks on top of that.
 * Each returns either the date or a message quoting the input.
 */
#include "date_args.h"

#include <cstdio>

#include "lunacore.h"

namespace tessaly::cli {

namespace {

// A run of minDigits..maxDigits decimal digits, nothing else (no sign, no blanks).
std::optional<int> digits(std::string_view text, std::size_t minDigits, std::size_t maxDigits) {
    // The length is checked first, so at most four digits are summed and int cannot overflow. An
    // empty piece always fails, because every caller asks for at least one digit.
    if (text.size() < minDigits || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<DateArg> parseDateArg(std::string_view text) {
    const auto first = text.find('-');
    const auto second = first == std::string_view::npos ? first : text.find('-', first + 1);
    // At least two hyphens are needed. A third hyphen ends up in the day piece and makes digits
    // fail, as in "2024-1-2-3".
    if (second == std::string_view::npos) return std::nullopt;
    const auto y = digits(text.substr(0, first), 4, 4);
    const auto m = digits(text.substr(first + 1, second - first - 1), 1, 2);
    const auto d = digits(text.substr(second + 1), 1, 2);
    if (!y || !m || !d) return std::nullopt;
    return DateArg{*y, *m, *d};
}

CheckedDate readGregorianArg(std::string_view text) {
    const std::string shown(text);
    const auto d = parseDateArg(text);
    if (!d) return {std::nullopt, "日期格式错误（应为 YYYY-MM-DD）: " + shown};
    if (!GDateIsValid(d->year, d->month, d->day)) return {std::nullopt, "日期不存在: " + shown};
    return {d, {}};
}

CheckedDate readLunarArg(std::string_view text, bool leap) {
    const std::string shown(text);
    const auto d = parseDateArg(text);
    if (!d) return {std::nullopt, "日期格式错误（应为 YYYY-MM-DD）: " + shown};
    // Lunar years outside 1900–2100 are refused before PDateIsValid is called.
    if (d->year < 1900 || d->year > 2100) return {std::nullopt, "农历年份超出 1900–2100: " + shown};
    if (!PDateIsValid(d->year, d->month, d->day, leap ? 1 : 0))
        return {std::nullopt, (leap ? "农历闰月日期不存在: " : "农历日期不存在: ") + shown};
    return {d, {}};
}

std::string outsideLunarRange(std::string_view text) {
    return "日期超出农历范围（1900-01-31 至 2100-12-31）: " + std::string(text);
}

std::optional<int> parseYearArg(std::string_view text) {
    // One to four digits with no sign; for example "0" gives 0 and "12345" fails.
    return digits(text, 1, 4);
}

std::string formatDate(int year, int month, int day) {
    char buf[32];
    // Zero-padded; for example, 2024, 3 and 7 give "2024-03-07".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

} // namespace tessaly::cli
