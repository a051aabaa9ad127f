// Escaping of the text fields of record lines, on UTF-8 text (never on the GBK bytes, in which a
// backslash byte can be the second half of a character).
//
//   backslash        \\        (escaped first, so every sequence below is unambiguous)
//   CR LF            \n        (the line break of stored text; older readers know this one)
//   LF alone         \x0A
//   CR alone         \x0D
//   comma (CSV only) \，       (older files put a bare "，" in place of the comma; the backslash
//                              tells a replaced comma from a full-width comma the user typed)
//
// Unescaping reads one left-to-right pass, so "\\n" is a backslash and "n", not a line break. A
// backslash before anything else stays as it stands, as older files may hold such text.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::interchange {

enum class FieldSeparator { RecordFile, Comma };

std::string EscapeField(std::string_view text, FieldSeparator separator);
std::string UnescapeField(std::string_view text);

} // namespace tessaly::interchange
