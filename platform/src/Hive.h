// The hive file's model and its text form, the form of a registry export:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Orvelle\WendelMgr09]
//   "NotifyDays"=dword:00000005
//   "DBFileName"="/home/u/.local/share/rlk2009/BirthNty.Dat"
//
// Reading accepts what Windows exports write (UTF-16LE with BOM, UTF-8, or GBK bytes; CR LF or
// LF; "Windows Registry Editor Version 5.00"; comments; hex values over continuation lines),
// mends what it can of a damaged line and skips lines it cannot understand, keeping the good ones.
// Values of other types (hex:, hex(2): ...) are kept as written so that rewriting the hive never
// drops them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessaly::platform::hive {

struct Value {
    enum class Kind { String, Dword, Other };
    std::string name; // "" is the default value (written "@")
    Kind kind = Kind::String;
    std::string text;        // String: the data; Other: the text after '=' as written
    std::uint32_t dword = 0; // Dword
};

struct Key {
    std::string path; // with its root: "HKEY_CURRENT_USER\Software\..."
    std::vector<Value> values;
    // The position in `values` of each name in lower case; kept by Hive.
    std::unordered_map<std::string, std::size_t> valueIndex;
};

// Keys and values are found through indexes, so that reading a hive of many sections or values
// takes time in proportion to its size. Keys are added only through EnsureKey and Set.
struct Hive {
    std::vector<Key> keys;

    // Lookups compare without regard to ASCII letter case.
    Key* FindKey(std::string_view path);
    const Key* FindKey(std::string_view path) const;
    Key& EnsureKey(std::string_view path);
    // True when the key or one below it has a section.
    bool HasKeyOrBelow(std::string_view path) const;
    static Value* FindValue(Key& key, std::string_view name);
    static const Value* FindValue(const Key& key, std::string_view name);
    // Adds or replaces a value; the key is created when missing.
    void Set(std::string_view path, Value value);
    // False when there was no such value.
    bool Remove(std::string_view path, std::string_view name);
    // True when some key holds a value.
    bool HasValues() const;

private:
    std::unordered_map<std::string, std::size_t> keyIndex_; // lower-case path -> position
};

// Parses a hive from its bytes; `damagedLines` (optional) receives the number of lines that were
// skipped or had to be mended (undecodable bytes, NULs, junk around a key line's brackets).
Hive Parse(std::string_view bytes, std::size_t* damagedLines = nullptr);
// The hive as REGEDIT4 text, UTF-8, CR LF line ends.
std::string Serialize(const Hive& hive);

bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace tessaly::platform::hive
