// The list's search without a statement: whether a value holds a keyword the way SQLite's
// `value LIKE '%keyword%'` decides it, so that filtering the rows already read gives the rows the
// statement would return. Numbers are searched in the text SQLite gives them; null holds nothing;
// ASCII letters match without regard to case, every other character only itself.
#pragma once

#include "SqlCipher.h"

#include <string>
#include <string_view>

namespace tessaly::store {

class TextSearch {
public:
    // Only keywords without LIKE's wildcards ('%', '_') can be searched here.
    static bool Searchable(std::string_view keyword);

    explicit TextSearch(std::string keyword);
    const std::string& Keyword() const { return keyword_; }

    bool FoundIn(std::string_view text) const;
    bool FoundIn(const SqlValueView& value) const;

private:
    std::string keyword_; // ASCII letters in lower case
    bool hasLetters_ = false;
    bool endsInMultibyte_ = false;
};

} // namespace tessaly::store
