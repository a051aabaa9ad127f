// Escaping of the text fields of record lines, on UTF-8 text (never on the GBK bytes, in which a
// backslash byte can be the second half of a character).
//
//   backslash          \\     (escaped first, so every sequence below is unambiguous)
//   CR LF, LF or CR    \n     (one line break each; every reader of record files knows this one)
//   comma (CSV only)   ，     (the full-width comma, which a spreadsheet shows as it stands)
//
// Unescaping reads one left-to-right pass, so "\\n" is a backslash and "n", not a line break.
// "\n" reads as CR LF. Files written by earlier versions may also hold \x0A (LF), \x0D (CR) and
// \， (a comma of a CSV text); these read as what they stood for. A backslash before anything else
// stays as it stands, as older files may hold such text.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::interchange {

enum class FieldSeparator { RecordFile, Comma };

std::string EscapeField(std::string_view text, FieldSeparator separator);
// False when EscapeField gives the text as it stands, as it does for most texts.
bool NeedsEscaping(std::string_view text, FieldSeparator separator);
std::string UnescapeField(std::string_view text);

} // namespace tessaly::interchange
