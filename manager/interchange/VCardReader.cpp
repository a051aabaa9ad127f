#include "VCardReader.h"

#include "GbkCodec.h"
#include "TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>

namespace tessaly::interchange {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Valid UTF-8 as it stands; anything else read as GB18030, the superset of what Chinese phones
// and Windows programs write, with bytes that are not even that as U+FFFD.
std::string AsUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    if (auto text = DecodeGbk(bytes)) return *text;
    return DecodeGbkForDisplay(bytes);
}

// Bytes in a named character set as UTF-8; nothing when iconv does not know the set or the bytes
// are not text in it.
bool ConvertCharset(std::string_view bytes, const std::string& charset, std::string& out) {
    const iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* src = const_cast<char*>(bytes.data());
    std::size_t srcLeft = bytes.size();
    bool ok = true;
    while (srcLeft > 0) {
        char buffer[1024];
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1) && dst == buffer) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    return ok;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "=E5=BC=A0" as bytes; an "=" not followed by two hex digits stays as it stands.
std::string DecodeQuotedPrintable(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

// The value's bytes after its encoding, as UTF-8: in the CHARSET the property names, else UTF-8
// when they are, else GB18030.
std::string DecodeValue(std::string_view raw, const VCardProperty& property) {
    if (!EqualNoCase(property.Parameter("ENCODING"), "QUOTED-PRINTABLE")) return std::string(raw);
    const std::string bytes = DecodeQuotedPrintable(raw);
    const std::string charset = property.Parameter("CHARSET");
    std::string text;
    if (!charset.empty() && !EqualNoCase(charset, "UTF-8") &&
        ConvertCharset(bytes, charset, text) && IsValidUtf8(text))
        return text;
    return AsUtf8(bytes);
}

// The position of the first `c` outside double quotes, or npos.
std::size_t FindUnquoted(std::string_view text, char c, std::size_t from = 0) {
    bool quoted = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == c && !quoted)
            return i;
    }
    return std::string_view::npos;
}

std::string Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void AddParameter(std::string_view text, VCardProperty& property) {
    if (text.empty()) return;
    const std::size_t eq = text.find('=');
    VCardParameter parameter;
    if (eq == std::string_view::npos) {
        // 2.1 writes bare values: types, and the encoding.
        parameter.value = Upper(text);
        const bool encoding = parameter.value == "QUOTED-PRINTABLE" ||
                              parameter.value == "BASE64" || parameter.value == "8BIT" ||
                              parameter.value == "7BIT";
        parameter.name = encoding ? "ENCODING" : "TYPE";
    } else {
        parameter.name = Upper(text.substr(0, eq));
        parameter.value = Unquoted(text.substr(eq + 1));
    }
    property.parameters.push_back(std::move(parameter));
}

// The name and parameters of a content line up to its colon; false when it has no colon.
bool ReadHead(std::string_view line, VCardProperty& property, std::size_t& colon) {
    colon = FindUnquoted(line, ':');
    if (colon == std::string_view::npos) return false;
    const std::string_view head = line.substr(0, colon);
    std::size_t end = FindUnquoted(head, ';');
    std::string_view name = head.substr(0, end);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name.remove_prefix(dot + 1);
    property.name = Upper(name);
    while (end != std::string_view::npos) {
        const std::size_t start = end + 1;
        end = FindUnquoted(head, ';', start);
        AddParameter(head.substr(start, end == std::string_view::npos ? end : end - start),
                     property);
    }
    return true;
}

bool IsQuotedPrintableHead(std::string_view line) {
    const std::size_t colon = FindUnquoted(line, ':');
    return colon != std::string_view::npos &&
           Upper(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// The physical lines of the text, line ends taken off.
std::vector<std::string_view> PhysicalLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Content lines: a line that begins with a space or tab continues the one before without that
// character (folding); a quoted-printable value ending in "=" continues on the next line (its
// soft line break).
std::vector<std::string> ContentLines(std::string_view text) {
    std::vector<std::string> lines;
    bool softBreak = false;
    for (const std::string_view line : PhysicalLines(text)) {
        if (!lines.empty() && softBreak) {
            lines.back().pop_back();
            lines.back() += line;
        } else if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.back() += line.substr(1);
        } else {
            lines.emplace_back(line);
        }
        const std::string& last = lines.back();
        softBreak = last.ends_with('=') && IsQuotedPrintableHead(last);
    }
    return lines;
}

bool IsCardLine(const VCardProperty& property, const std::string& value, std::string_view word) {
    return property.name == word && EqualNoCase(value, "VCARD");
}

} // namespace

std::string VCardProperty::Parameter(std::string_view wanted) const {
    for (const VCardParameter& p : parameters)
        if (p.name == wanted) return p.value;
    return {};
}

bool VCardProperty::HasType(std::string_view type) const {
    for (const VCardParameter& p : parameters) {
        if (p.name != "TYPE") continue;
        std::string_view list = p.value;
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            if (EqualNoCase(list.substr(0, comma), type)) return true;
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }
    return false;
}

std::vector<VCard> ReadVCards(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    // Unfolded on bytes: a fold may cut a character in two, and CR, LF, space and tab are never
    // part of a UTF-8 or GB18030 character. The file's encoding is then told from all its lines.
    std::vector<std::string> lines = ContentLines(bytes);
    const bool utf8 = std::all_of(lines.begin(), lines.end(),
                                  [](const std::string& line) { return IsValidUtf8(line); });
    std::vector<VCard> cards;
    int depth = 0;
    for (std::string& raw : lines) {
        const std::string line = utf8 ? std::move(raw) : AsUtf8(raw);
        VCardProperty property;
        std::size_t colon = 0;
        if (!ReadHead(line, property, colon)) continue;
        property.value = DecodeValue(std::string_view(line).substr(colon + 1), property);
        if (IsCardLine(property, property.value, "BEGIN")) {
            if (depth++ == 0) cards.emplace_back();
        } else if (IsCardLine(property, property.value, "END")) {
            if (depth > 0) --depth;
        } else if (depth == 1) {
            cards.back().properties.push_back(std::move(property));
        }
    }
    return cards;
}

bool LooksLikeVCard(std::string_view head) {
    if (head.starts_with(kUtf8ByteOrderMark)) head.remove_prefix(kUtf8ByteOrderMark.size());
    const std::size_t start = head.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    return EqualNoCase(head.substr(start, 11), "BEGIN:VCARD");
}

} // namespace tessaly::interchange
