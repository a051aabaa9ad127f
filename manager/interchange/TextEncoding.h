// Which encoding a CSV file's texts are in. Record files and phone lists are GBK; a CSV file may
// also come from a spreadsheet that saves UTF-8, with or without a byte-order mark.
#pragma once

#include <string_view>

namespace tessaly::interchange {

enum class TextEncoding { Gbk, Utf8 };

// The bytes a UTF-8 file may begin with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. With `cutAtEnd`, a
// sequence cut short by the end of `bytes` counts as valid (a sample taken from a longer file).
bool IsValidUtf8(std::string_view bytes, bool cutAtEnd = false);

// The encoding of a sample of bytes without a byte-order mark. Bytes that are valid UTF-8 can
// often be read as GBK too, but then mostly as rare characters and empty code points: UTF-8 is
// chosen only when the sample is valid UTF-8 and, read as GBK, holds a character outside the
// symbols and common Chinese characters of GB2312. Otherwise GBK, the format's own encoding.
TextEncoding GuessEncoding(std::string_view sample);

} // namespace tessaly::interchange
