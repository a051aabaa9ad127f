// Output conventions of the front end: results on standard output, errors as one line on
// standard error with exit code 2.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::cli {

inline constexpr int kExitBadInput = 2;

// Writes "tessaly: <message>" to standard error and returns kExitBadInput.
int failWith(std::string_view message);

// The core's message text with its line breaks ('\r') as the terminal's.
std::string terminalLines(std::string text);

// A JSON string literal of UTF-8 text, quotes included.
std::string jsonString(std::string_view text);

} // namespace tessaly::cli
