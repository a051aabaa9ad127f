/*
 * Converts the variant values the engine returns into text, integers and yes/no for the record
 * code, and orders them. The conversions are lenient: a value of an unexpected kind gives 0 or
 * empty text instead of an error. ParseInteger is the strict form and accepts only a text that is
 * wholly a number.
 */
#include "FieldValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tessaly::store {

namespace {

std::string FormatDouble(double d) {
    char buffer[32];
    // %.15g keeps up to 15 significant digits and drops trailing zeros, so 0.1 prints as "0.1"
    // rather than a long binary expansion, and 2.0 prints as "2".
    std::snprintf(buffer, sizeof buffer, "%.15g", d);
    return buffer;
}

// Only spaces and tabs are trimmed; newlines and other whitespace stay.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string ValueAsString(const SqlValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return FormatDouble(*d);
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return {};
}

std::int64_t ValueAsInteger(const SqlValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    // Truncates toward zero, so 2.7 gives 2 and -2.7 gives -2.
    if (const auto* d = std::get_if<double>(&value))
        return static_cast<std::int64_t>(std::trunc(*d));
    if (const auto* s = std::get_if<std::string>(&value)) {
        std::string_view t = Trim(*s);
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        std::int64_t n = 0;
        // from_chars stops at the first non-digit and leaves n untouched on failure. So "12abc"
        // gives 12, while "abc" or an out-of-range number gives 0.
        std::from_chars(t.data(), t.data() + t.size(), n);
        return n;
    }
    return 0;
}

bool ValueAsBoolean(const SqlValue& value) {
    // Doubles are tested directly so that 0.5 counts as yes; through ValueAsInteger it would
    // truncate to 0.
    if (const auto* d = std::get_if<double>(&value)) return *d != 0.0;
    return ValueAsInteger(value) != 0;
}

bool ValueIsNull(const SqlValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

int CompareValues(const SqlValue& a, const SqlValue& b) {
    return CompareValues(ViewOf(a), ViewOf(b));
}

int CompareValues(const SqlValueView& a, const SqlValueView& b) {
    // Integers and doubles share rank 1, so 3 and 3.0 compare equal.
    const auto rank = [](const SqlValueView& v) {
        if (std::holds_alternative<std::monostate>(v)) return 0;
        if (std::holds_alternative<std::string_view>(v)) return 2;
        return 1;
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 2) {
        const int c = std::get<std::string_view>(a).compare(std::get<std::string_view>(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Two integers are compared exactly; a mixed pair is compared after both are converted to
    // double.
    if (std::holds_alternative<std::int64_t>(a) && std::holds_alternative<std::int64_t>(b)) {
        const auto x = std::get<std::int64_t>(a), y = std::get<std::int64_t>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const auto asDouble = [](const SqlValueView& v) {
        if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
        return std::get<double>(v);
    };
    const double x = asDouble(a), y = asDouble(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool ParseInteger(const std::string& text, std::int64_t& out) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // Unlike ValueAsInteger, trailing characters or overflow give false: "12abc" fails, while " 7
    // " passes after trimming.
    return ec == std::errc() && end == t.data() + t.size();
}

} // namespace tessaly::store
