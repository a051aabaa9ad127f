// Conversion between the program's UTF-8 text and the GBK bytes of record files and phone lists.
// Writing uses GB18030, which gives the same bytes as GBK for every GBK character and can also
// carry every other Unicode character, so nothing a user typed turns into "?".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly::interchange {

// UTF-8 text as GB18030 bytes. A byte that is not valid UTF-8 is written as U+FFFD.
std::string EncodeGbk(std::string_view utf8);
// As EncodeGbk, appending to `out`.
void AppendGbk(std::string_view utf8, std::string& out);

// GBK or GB18030 bytes as UTF-8; nothing when the bytes are not a valid sequence. The single byte
// 0x80, which the Windows code page 936 uses for the euro sign, is read as "€".
std::optional<std::string> DecodeGbk(std::string_view bytes);
// As DecodeGbk, into `out` (whose memory is reused); false when the bytes are not valid, `out`
// then holds no text to use.
bool DecodeGbkInto(std::string_view bytes, std::string& out);

// As DecodeGbk, but every byte that cannot be read becomes U+FFFD: for showing a bad line.
std::string DecodeGbkForDisplay(std::string_view bytes);

} // namespace tessaly::interchange
