// Reading a stored value the way the record code needs it: as text, as an integer, as a yes/no.
#pragma once

#include "SqlCipher.h"

#include <cstdint>
#include <string>

namespace tessaly::store {

// Null: empty text; integers in decimal; text unchanged.
std::string ValueAsString(const SqlValue& value);
// Null: 0; text: its leading decimal integer, 0 when there is none.
std::int64_t ValueAsInteger(const SqlValue& value);
// Yes/no columns hold 0 or 1; any non-zero number counts as yes (older files wrote -1).
bool ValueAsBoolean(const SqlValue& value);
bool ValueIsNull(const SqlValue& value);

// Orders null before numbers before texts; numbers by value, texts by their UTF-8 bytes.
int CompareValues(const SqlValue& a, const SqlValue& b);
int CompareValues(const SqlValueView& a, const SqlValueView& b);

// The decimal integer a whole text spells ("-12", "+3", " 7 " with spaces around), or nothing.
bool ParseInteger(const std::string& text, std::int64_t& out);

} // namespace tessaly::store
