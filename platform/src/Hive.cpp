/*
 * Reads and writes text registry exports. Parse decodes the bytes into UTF-8 lines and skips the
 * header and comments. Each bracketed line opens a key section, and each value line is applied to
 * it with Hive::Set, or with Hive::Remove for a "=-" line; lines that had to be repaired or could
 * not be used are counted. The Hive keeps keys, and the values within each key, in order of first
 * appearance, indexed by lowercased name so that lookups ignore ASCII case. Serialize writes that
 * order back as REGEDIT4 text.
 */
#include "Hive.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace tessaly::platform::hive {

namespace {

// Folds only A to Z, so bytes of multi-byte UTF-8 text are compared unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Example: U+4E2D takes the three-byte branch and becomes E4 B8 AD.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads little-endian code units two bytes at a time and drops an odd last byte. A high surrogate
// followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Any
// other unit is encoded on its own.
std::string FromUtf16Le(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t lo = static_cast<unsigned char>(bytes[i + 2]) |
                                     (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (lo >= 0xDC00 && lo < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, u);
    }
    return out;
}

// Checks each sequence's lead-byte pattern, and that its 1 to 3 following bytes have the form
// 10xxxxxx and lie within `s`. An empty string passes.
bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// REGEDIT4 exports of a Chinese Windows are in the ANSI code page (GBK, a subset of GB18030).
// `errors` receives the number of undecodable bytes, each replaced by '?'.
std::string FromGb18030(std::string_view bytes, std::size_t& errors) {
    errors = 0;
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    // If the converter cannot be opened, the bytes come back unchanged with `errors` at 0, which
    // DecodeLines treats as a clean conversion.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
    // A GB18030 character of 1, 2 or 4 bytes becomes at most 1, 3 or 4 UTF-8 bytes, so twice the
    // input size plus a margin holds the output.
    std::string in(bytes), out(bytes.size() * 2 + 16, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    while (il > 0) {
        // On a failed conversion one input byte is skipped and '?' is written in its place;
        // conversion then resumes at the next byte.
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
            if (ol < 4) break;
            *op++ = '?';
            --ol;
            ++ip;
            --il;
            ++errors;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
}

// UTF-16LE without its byte order mark: ASCII text with a NUL after nearly every byte.
bool LooksLikeUtf16Le(std::string_view bytes) {
    // Requires at least 8 bytes, a nonzero first byte and a NUL second byte; then at least three
    // quarters of the odd positions must be NUL. For 8 bytes there are 4 pairs, so zeros * 4 >= 12
    // and at least 3 NULs are needed.
    if (bytes.size() < 8 || bytes[0] == '\0' || bytes[1] != '\0') return false;
    std::size_t zeros = 0;
    for (std::size_t i = 1; i < bytes.size(); i += 2)
        zeros += bytes[i] == '\0';
    return zeros * 4 >= bytes.size() / 2 * 3;
}

// Always yields at least one line: "" gives one empty line and "a\nb\n" gives "a", "b" and "". A
// '\r' before '\n' is kept here and later removed by Trim.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos <= text.size();) {
        const auto nl = text.find('\n', pos);
        const auto end = nl == std::string_view::npos ? text.size() : nl;
        lines.emplace_back(text.substr(pos, end - pos));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines;
}

struct Line {
    std::string text;
    // Parse counts a line with this flag as damaged even when the line parses.
    bool mended = false; // repaired to be read
};

// The file's lines as UTF-8 without their line ends. The encoding is chosen for the whole file
// when it fits; otherwise line by line, so that a damaged line spoils only itself. NUL bytes are
// dropped.
std::vector<Line> DecodeLines(std::string_view bytes) {
    // The encoding is chosen in this order: an FF FE mark, then UTF-16LE by its NUL pattern, then
    // UTF-8 after any UTF-8 mark is dropped, then GB18030 for the whole file, and finally line by
    // line.
    std::vector<std::string> lines;
    bool perLine = false;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        lines = SplitLines(FromUtf16Le(bytes.substr(2)));
    } else if (LooksLikeUtf16Le(bytes)) {
        lines = SplitLines(FromUtf16Le(bytes));
    } else {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        std::size_t errors = 0;
        std::string gbk;
        if (IsUtf8(bytes)) {
            lines = SplitLines(bytes);
        } else if (gbk = FromGb18030(bytes, errors); errors == 0) {
            lines = SplitLines(gbk);
        } else {
            lines = SplitLines(bytes);
            perLine = true;
        }
    }
    std::vector<Line> out;
    out.reserve(lines.size());
    for (auto& text : lines) {
        Line line{std::move(text), false};
        // In per-line mode a line that is valid UTF-8 on its own is kept as is. Other lines are
        // converted, and marked mended only if some of their bytes could not be.
        if (perLine && !IsUtf8(line.text)) {
            std::size_t errors = 0;
            line.text = FromGb18030(line.text, errors);
            line.mended = errors > 0;
        }
        const auto nul = std::remove(line.text.begin(), line.text.end(), '\0');
        if (nul != line.text.end()) {
            line.text.erase(nul, line.text.end());
            line.mended = true;
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Reads a quoted, backslash-escaped text at the start of `s`; advances `s` past it.
bool ReadQuoted(std::string_view& s, std::string& out) {
    if (s.empty() || s.front() != '"') return false;
    out.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') {
            if (++i >= s.size()) return false;
            out += s[i];
        } else if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

// Escapes exactly what ReadQuoted unescapes, so a quoted name or text reads back as written.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Accepts one to eight hex digits in either case, with no 0x prefix. Eight digits cannot overflow:
// "FFFFFFFF" gives 0xFFFFFFFF.
bool ParseDword(std::string_view hex, std::uint32_t& out) {
    if (hex.empty() || hex.size() > 8) return false;
    std::uint32_t v = 0;
    for (const char c : hex) {
        const char l = Lower(c);
        const int d = (l >= '0' && l <= '9') ? l - '0' : (l >= 'a' && l <= 'f') ? l - 'a' + 10 : -1;
        if (d < 0) return false;
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    out = v;
    return true;
}

// Parses `"name"=data` or `@=data`. False for a damaged line; `deleted` marks a `=-` line.
bool ParseValueLine(std::string_view line, Value& value, bool& deleted) {
    // `line` must not be empty; Parse skips empty lines before calling. The default value "@" gets
    // an empty name, which Serialize writes back as @.
    deleted = false;
    if (line.front() == '@') {
        value.name.clear();
        line.remove_prefix(1);
    } else if (!ReadQuoted(line, value.name)) {
        return false;
    }
    line = Trim(line);
    if (line.empty() || line.front() != '=') return false;
    line = Trim(line.substr(1));
    if (line == "-") {
        deleted = true;
        return true;
    }
    if (!line.empty() && line.front() == '"') {
        value.kind = Value::Kind::String;
        if (!ReadQuoted(line, value.text)) return false;
        // Any text after the closing quote makes the line damaged.
        return Trim(line).empty();
    }
    if (StartsWithNoCase(line, "dword:")) {
        value.kind = Value::Kind::Dword;
        return ParseDword(line.substr(6), value.dword);
    }
    // Any hex type, such as hex(2):, is kept verbatim as Kind::Other once its data is checked to
    // hold only hex digits, commas and spaces. Parse has already joined its continuation lines.
    if (StartsWithNoCase(line, "hex")) {
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return false;
        for (const char c : line.substr(colon + 1))
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ',' || c == ' '))
                return false;
        value.kind = Value::Kind::Other;
        value.text = std::string(line);
        return true;
    }
    return false;
}

std::string_view RootOf(std::string_view path) {
    return path.substr(0, path.find('\\'));
}

// Accepts only the five full root names, in any ASCII case; short forms such as HKCU are refused.
bool IsRootName(std::string_view root) {
    for (const char* r : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT",
                          "HKEY_USERS", "HKEY_CURRENT_CONFIG"})
        if (EqualsNoCase(root, r)) return true;
    return false;
}

std::size_t FindNoCase(std::string_view s, std::string_view what) {
    for (std::size_t i = 0; i + what.size() <= s.size(); ++i)
        if (EqualsNoCase(s.substr(i, what.size()), what)) return i;
    return std::string_view::npos;
}

// A key line, possibly with junk before its bracket.
bool IsKeyLine(std::string_view line) {
    // `line` must not be empty. A line starting with a quote or @ is a value line even if its text
    // contains "[HKEY_".
    if (line.front() == '[') return true;
    return line.front() != '"' && line.front() != '@' &&
           FindNoCase(line, "[HKEY_") != std::string_view::npos;
}

// Reads the key path of "[path]". Junk before or after the brackets, a missing closing bracket
// and control characters are mended (`mended` set). False when no key path can be made out, and
// for a deleting section "[-path]".
bool ParseKeyLine(std::string_view line, std::string& path, bool& mended) {
    // Example: xx[HKEY_CURRENT_USER\Soft\]junk finds '[' at 2, cuts at the last ']' and drops the
    // trailing backslash. The result is HKEY_CURRENT_USER\Soft, with `mended` set. This function
    // only ever sets `mended`, never clears it.
    std::size_t open = 0;
    if (line.front() != '[') {
        open = FindNoCase(line, "[HKEY_");
        mended = true;
    }
    std::string_view body = line.substr(open + 1);
    const auto close = body.rfind(']');
    if (close == std::string_view::npos || close + 1 != body.size()) mended = true;
    if (close != std::string_view::npos) body = body.substr(0, close);
    path.clear();
    for (const char c : Trim(body)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            mended = true;
        else
            path += c;
    }
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return !path.empty() && path.front() != '-' && IsRootName(RootOf(path));
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

namespace {

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

} // namespace

Key* Hive::FindKey(std::string_view path) {
    return const_cast<Key*>(std::as_const(*this).FindKey(path));
}

const Key* Hive::FindKey(std::string_view path) const {
    // keyIndex_ maps each lowercased path to the position of its key in `keys`.
    const auto it = keyIndex_.find(LowerCase(path));
    return it == keyIndex_.end() ? nullptr : &keys[it->second];
}

Key& Hive::EnsureKey(std::string_view path) {
    // The first spelling of a path is kept: HKEY_CURRENT_USER\A followed by hkey_current_user\a
    // leaves one key, named as the first.
    const auto [it, added] = keyIndex_.try_emplace(LowerCase(path), keys.size());
    if (added) keys.push_back(Key{std::string(path), {}, {}});
    return keys[it->second];
}

// Descendants are found by a scan that requires a backslash right after the prefix, so ...\Soft
// does not match ...\Software\X.
bool Hive::HasKeyOrBelow(std::string_view path) const {
    if (keyIndex_.count(LowerCase(path))) return true;
    for (const auto& k : keys)
        if (k.path.size() > path.size() && k.path[path.size()] == '\\' &&
            StartsWithNoCase(k.path, path))
            return true;
    return false;
}

Value* Hive::FindValue(Key& key, std::string_view name) {
    return const_cast<Value*>(FindValue(std::as_const(key), name));
}

const Value* Hive::FindValue(const Key& key, std::string_view name) {
    const auto it = key.valueIndex.find(LowerCase(name));
    return it == key.valueIndex.end() ? nullptr : &key.values[it->second];
}

void Hive::Set(std::string_view path, Value value) {
    Key& key = EnsureKey(path);
    // Setting an existing name keeps the value's place in the key but takes the new value's
    // spelling of the name.
    const auto [it, added] = key.valueIndex.try_emplace(LowerCase(value.name), key.values.size());
    if (added)
        key.values.push_back(std::move(value));
    else
        key.values[it->second] = std::move(value);
}

bool Hive::Remove(std::string_view path, std::string_view name) {
    Key* key = FindKey(path);
    if (!key) return false;
    const auto it = key->valueIndex.find(LowerCase(name));
    if (it == key->valueIndex.end()) return false;
    // Erasing shifts later values down one place, so every index above the removed one is lowered
    // to keep valueIndex matching `values`. The key itself stays, even when it is left empty.
    const std::size_t removed = it->second;
    key->values.erase(key->values.begin() + static_cast<std::ptrdiff_t>(removed));
    key->valueIndex.erase(it);
    for (auto& entry : key->valueIndex) // the values after it moved up
        if (entry.second > removed) --entry.second;
    return true;
}

bool Hive::HasValues() const {
    return std::any_of(keys.begin(), keys.end(), [](const Key& k) { return !k.values.empty(); });
}

// Lines are trimmed first, so a line of only spaces counts as empty. `damagedLines` may be null.
Hive Parse(std::string_view bytes, std::size_t* damagedLines) {
    std::vector<Line> lines = DecodeLines(bytes);
    for (auto& line : lines)
        line.text = std::string(Trim(line.text));

    Hive hive;
    std::size_t damaged = 0;
    std::string current; // path of the key section being read; empty: none yet or a bad one
    bool seenContent = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i].text;
        bool mended = lines[i].mended;
        // Blank and ';' lines carry nothing, but still count as damaged when decoding repaired
        // them.
        if (line.empty() || line.front() == ';') {
            damaged += mended;
            continue;
        }
        // A header is recognised only as the first non-blank, non-comment line. Header text found
        // later fails as a value line and is counted as damaged.
        if (!seenContent) {
            seenContent = true;
            if (line == "REGEDIT4" || line == "Windows Registry Editor Version 5.00") {
                damaged += mended;
                continue;
            }
        }
        if (IsKeyLine(line)) {
            std::string path;
            if (ParseKeyLine(line, path, mended)) {
                current = path;
                hive.EnsureKey(current);
                damaged += mended;
            } else {
                current.clear(); // the values of a damaged or deleting section are skipped
                ++damaged;
            }
            continue;
        }
        // hex data goes on over lines that end in a backslash
        while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos &&
               i + 1 < lines.size()) {
            // The backslash is dropped and the next line's trimmed text appended. The joined lines
            // count once, and as damaged if any of them was mended.
            line.pop_back();
            line += lines[++i].text;
            mended = mended || lines[i].mended;
        }
        Value value;
        bool deleted = false;
        // A value before any section, or inside a refused one, is counted as damaged.
        if (current.empty() || !ParseValueLine(line, value, deleted)) {
            ++damaged;
            continue;
        }
        damaged += mended;
        if (deleted)
            hive.Remove(current, value.name);
        else
            hive.Set(current, std::move(value));
    }
    if (damagedLines) *damagedLines = damaged;
    return hive;
}

std::string Serialize(const Hive& hive) {
    // The header is always REGEDIT4 and every line ends in CRLF; a key with no values still gets
    // its section line.
    std::string out = "REGEDIT4\r\n";
    for (const auto& key : hive.keys) {
        out += "\r\n[" + key.path + "]\r\n";
        for (const auto& v : key.values) {
            out += v.name.empty() ? std::string("@") : Quote(v.name);
            out += '=';
            switch (v.kind) {
            case Value::Kind::String:
                out += Quote(v.text);
                break;
            case Value::Kind::Dword: {
                char buf[16];
                // Writes eight lowercase hex digits: 255 gives dword:000000ff.
                std::snprintf(buf, sizeof buf, "dword:%08x", v.dword);
                out += buf;
                break;
            }
            case Value::Kind::Other:
                out += v.text;
                break;
            }
            out += "\r\n";
        }
    }
    return out;
}

} // namespace tessaly::platform::hive
