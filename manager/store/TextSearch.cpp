/*
 * Decides, for rows already in memory, whether a value contains a keyword the way SQLite's LIKE
 * '%keyword%' would. The constructor lowercases ASCII letters once and records two flags: whether
 * any letters exist and whether the last byte belongs to a multibyte character. FoundIn(text) uses
 * those flags to choose between a case-folding scan and a plain find. The value overload first
 * turns integers and reals into the text SQLite gives them.
 */
#include "TextSearch.h"

#include <sqlcipher/sqlite3.h>

#include <charconv>
#include <cstring>

namespace tessaly::store {

namespace {

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsContinuation(char c) {
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool TextSearch::Searchable(std::string_view keyword) {
    return keyword.find_first_of("%_") == std::string_view::npos;
}

TextSearch::TextSearch(std::string keyword) : keyword_(std::move(keyword)) {
    for (char& c : keyword_) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) hasLetters_ = true;
        c = FoldAscii(c);
    }
    endsInMultibyte_ = !keyword_.empty() && static_cast<unsigned char>(keyword_.back()) >= 0x80;
}

bool TextSearch::FoundIn(std::string_view text) const {
    const std::size_t n = keyword_.size();
    // An empty keyword matches any text, as '%%' does.
    if (n == 0) return true;
    if (text.size() < n) return false;
    for (std::size_t at = 0; at + n <= text.size(); ++at) {
        if (hasLetters_) {
            std::size_t i = 0;
            while (i < n && FoldAscii(text[at + i]) == keyword_[i])
                ++i;
            if (i < n) continue;
        } else {
            // Without letters, case cannot matter, so find jumps to the next exact occurrence;
            // after a rejected one, the loop's ++at moves past it.
            at = text.find(keyword_, at);
            if (at == std::string_view::npos) return false;
        }
        // SQLite reads stray continuation bytes after a character as part of it, which then
        // differs from the keyword's last character.
        if (endsInMultibyte_ && at + n < text.size() && IsContinuation(text[at + n])) continue;
        return true;
    }
    return false;
}

bool TextSearch::FoundIn(const SqlValueView& value) const {
    if (const auto* text = std::get_if<std::string_view>(&value)) return FoundIn(*text);
    // 64 bytes hold any int64 with its sign, and a 15-digit %g result.
    char buffer[64];
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *i).ptr;
        return FoundIn(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    }
    if (const auto* d = std::get_if<double>(&value)) {
        // The format SQLite itself turns a REAL into text with.
        sqlite3_snprintf(sizeof buffer, buffer, "%!.15g", *d);
        return FoundIn(std::string_view(buffer, std::strlen(buffer)));
    }
    // Any other alternative, null included, holds nothing.
    return false;
}

} // namespace tessaly::store
