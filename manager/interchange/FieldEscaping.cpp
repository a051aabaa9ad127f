/*
 * Implements the field escaping, one character at a time. NeedsEscaping tests for exactly the
 * characters that EscapeField changes, so callers can skip the copy. UnescapeField is a single
 * left-to-right pass that also reads the older sequences.
 */
#include "FieldEscaping.h"

namespace tessaly::interchange {

namespace {
constexpr std::string_view kFullWidthComma = "\xEF\xBC\x8C"; // "，"
}

bool NeedsEscaping(std::string_view text, FieldSeparator separator) {
    const std::string_view special = separator == FieldSeparator::Comma ? "\\\r\n," : "\\\r\n";
    return text.find_first_of(special) != std::string_view::npos;
}

std::string EscapeField(std::string_view text, FieldSeparator separator) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            // A CR LF pair is consumed whole and gives one "\n": "a\r\nb" becomes "a\\nb", and a
            // lone CR gives "\n" too.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\n";
            break;
        case '\n':
            out += "\\n";
            break;
        case ',':
            if (separator == FieldSeparator::Comma)
                out += kFullWidthComma;
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UnescapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        // A backslash that ends the text has nothing after it and is copied as it stands.
        if (rest.front() != '\\' || rest.size() < 2) {
            out += rest.front();
        } else if (rest[1] == '\\') {
            out += '\\';
            ++i;
        } else if (rest[1] == 'n') {
            // The line break always comes back as CR LF, so text that had only LF returns with CR
            // LF.
            out += "\r\n";
            ++i;
        } else if (rest.starts_with("\\x0A") || rest.starts_with("\\x0a")) {
            out += '\n';
            // Together with the loop's ++i this passes all four characters of "\x0A".
            i += 3;
        } else if (rest.starts_with("\\x0D") || rest.starts_with("\\x0d")) {
            out += '\r';
            i += 3;
        } else if (rest.substr(1).starts_with(kFullWidthComma)) {
            out += ',';
            // The skip of 3 plus the loop's ++i passes the backslash and the three bytes of the
            // full-width comma.
            i += kFullWidthComma.size();
        } else {
            // Only the backslash is copied here; the character after it is handled on the next
            // turn of the loop.
            out += '\\';
        }
    }
    return out;
}

} // namespace tessaly::interchange
