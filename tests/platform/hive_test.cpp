/*
 * Exercises parsing, lookup, editing and rewriting of registry export text. Parse takes raw bytes,
 * works out their text encoding, builds a Hive of Keys that each hold Values, and can count the
 * lines it had to mend or skip in an optional out parameter. FindKey and FindValue match names
 * without regard to case, and Set and Remove edit the hive in place. Serialize must give text that
 * Parse reads back with no damage and that serializes to the same bytes, so the round trip
 * compares Serialize output rather than the structures.
 */
#include "Hive.h"

#include <gtest/gtest.h>

namespace tessaly::platform::hive {
namespace {

// The key path shared by the tests that edit or look up a single section.
const char kKey[] = "HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09";

TEST(Hive, ReadsAnExportAndKeepsGoodLinesAroundDamagedOnes) {
    // Of the lines after the header, six are damaged and one is a comment. One value runs over two
    // physical lines through a trailing backslash. Four good values remain under the one valid key
    // line.
    const std::string text = "REGEDIT4\r\n\r\n"
                             "\"Orphan\"=\"before any key\"\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]\r\n"
                             "\"NotifyDays\"=dword:0000000a\r\n"
                             "\"Broken\"=dword:xyz\r\n"
                             "\"DBFileName\"=\"C:\\\\data\\\\\\\"x\\\".Dat\"\r\n"
                             "garbage line\r\n"
                             "\"Unterminated\"=\"abc\r\n"
                             "; a comment\r\n"
                             "@=\"default\"\r\n"
                             "\"Bin\"=hex:01,02,\\\r\n"
                             "  03,04\r\n"
                             "[not a root\\key]\r\n"
                             "\"Lost\"=dword:00000001\r\n";
    std::size_t damaged = 0;
    Hive h = Parse(text, &damaged);
    // Lost is counted because the key line before it was rejected, which leaves it under no
    // section.
    EXPECT_EQ(damaged, 6u); // Orphan, Broken, garbage, Unterminated, bad key line, Lost
    // The path is cased differently from the key line, which shows that key lookup ignores case.
    Key* key = h.FindKey("hkey_current_user\\software\\ORVELLE\\wendelmgr09");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), 4u);
    // dword digits are hex, so 0000000a reads as 10; the value name is also matched regardless of
    // case.
    EXPECT_EQ(Hive::FindValue(*key, "notifydays")->dword, 10u);
    // The export escapes backslashes and quotes inside strings, and the parsed text holds them
    // unescaped.
    EXPECT_EQ(Hive::FindValue(*key, "DBFileName")->text, "C:\\data\\\"x\".Dat");
    // The @ line is the key's default value, kept under an empty name.
    EXPECT_EQ(Hive::FindValue(*key, "")->text, "default");
    // A type the parser does not know, such as hex:, is kept as Kind::Other with its text as
    // written, with the continued line joined on.
    EXPECT_EQ(Hive::FindValue(*key, "Bin")->kind, Value::Kind::Other);

    // Rewriting keeps every good value, the unknown type as written.
    Hive again = Parse(Serialize(h), &damaged);
    // The counter is reused; the reparse of serialized text must report nothing damaged, since
    // Serialize writes only what Parse kept.
    EXPECT_EQ(damaged, 0u);
    EXPECT_EQ(Serialize(again), Serialize(h));
    // The value written over two lines comes back as one line with its pieces joined.
    EXPECT_NE(Serialize(h).find("\"Bin\"=hex:01,02,03,04\r\n"), std::string::npos);
}

// One key and value in three encodings: UTF-8 without a mark, UTF-16LE with a byte order mark, and
// GBK. Each must decode to the same UTF-8 text.
TEST(Hive, ReadsUnicodeAndGbkExports) {
    const std::string utf8 = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
                             "\"名字\"=\"生日\"\n";
    // These two bytes are the UTF-16LE byte order mark.
    std::string utf16 = "\xFF\xFE";
    // UTF-16LE of the same text (all code points in the BMP)
    std::u16string wide = u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"
                          u"\"名字\"=\"生日\"\r\n";
    // Each UTF-16 unit is written low byte first to match the mark; for example the unit 0x005B
    // gives 0x5B and then 0x00.
    for (const char16_t c : wide) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    // GBK bytes of 名字 and 生日
    const std::string gbk =
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"\xC3\xFB\xD7\xD6\"=\"\xC9\xFA\xC8\xD5\"\r\n";
    for (const std::string& bytes : {utf8, utf16, gbk}) {
        // The damage counter is left out here, so Parse accepts a call without it.
        Hive h = Parse(bytes);
        Key* k = h.FindKey("HKEY_CURRENT_USER\\K");
        ASSERT_NE(k, nullptr);
        // The name is looked up as UTF-8, so each encoding must have been converted to UTF-8 while
        // parsing.
        Value* v = Hive::FindValue(*k, "名字");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->text, "生日");
    }
}

// Each case damages one hive the way files get damaged; the user's values must still be read.
TEST(Hive, MendsDamagedLinesAndReadsTheRest) {
    // The key line is kept without its line end so that each case can cut or wrap it.
    const std::string key = "[HKEY_CURRENT_USER\\Software\\Orvelle\\WendelMgr09]";
    const std::string values = "\"NotifyDays\"=dword:00000009\r\n"
                               "\"DBFileName\"=\"/home/张三/生日.Dat\"\r\n";
    // Puts a NUL before every carriage return. The five lines of the text each end in NUL, CR, LF,
    // which matches the case's expected count of five damaged lines while the values still read.
    const auto withNulAtLineEnds = [](const std::string& text) {
        std::string out;
        for (const char c : text) {
            if (c == '\r') out += '\0';
            out += c;
        }
        return out;
    };
    // Pairs each byte with a zero byte, which is UTF-16LE with no byte order mark. This holds only
    // for ASCII input, so that case uses an ASCII file path.
    const auto utf16WithoutMark = [](const std::string& ascii) {
        std::string out;
        for (const char c : ascii)
            out += std::string{c, '\0'};
        return out;
    };
    // damaged is the count Parse must report for the case, one per line it mended or skipped.
    struct Case {
        const char* name;
        std::string bytes;
        std::string dbFile;
        std::size_t damaged;
    };
    const Case cases[] = {
        {"key line without its closing bracket",
         "REGEDIT4\r\n\r\n" + key.substr(0, key.size() - 1) + "\r\n" + values,
         "/home/张三/生日.Dat", 1},
        {"junk after the key line's bracket",
         "REGEDIT4\r\n\r\n" + key + "\x01\x7f" + "x\r\n" + values, "/home/张三/生日.Dat", 1},
        {"junk before the key line's bracket", "REGEDIT4\r\n\r\n\x02~" + key + "\r\n" + values,
         "/home/张三/生日.Dat", 1},
        {"a NUL at each line end", withNulAtLineEnds("REGEDIT4\r\n\r\n" + key + "\r\n" + values),
         "/home/张三/生日.Dat", 5},
        {"one line of undecodable bytes in a UTF-8 file",
         "REGEDIT4\r\n\r\n" + key + "\r\n\"Junk\"=\"\x80\xff\"\r\n" + values, "/home/张三/生日.Dat",
         1},
        {"UTF-16 without its byte order mark",
         utf16WithoutMark("REGEDIT4\r\n\r\n" + key +
                          "\r\n\"NotifyDays\"=dword:00000009\r\n\"DBFileName\"=\"/d/x.Dat\"\r\n"),
         "/d/x.Dat", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter starts at 99 so the test can see that Parse writes it, zero included.
        std::size_t damaged = 99;
        Hive h = Parse(c.bytes, &damaged);
        EXPECT_EQ(damaged, c.damaged);
        // Every case uses the same key line as kKey, so the mended section must be found under
        // that path.
        Key* k = h.FindKey(kKey);
        ASSERT_NE(k, nullptr);
        ASSERT_NE(Hive::FindValue(*k, "NotifyDays"), nullptr);
        EXPECT_EQ(Hive::FindValue(*k, "NotifyDays")->dword, 9u);
        ASSERT_NE(Hive::FindValue(*k, "DBFileName"), nullptr);
        EXPECT_EQ(Hive::FindValue(*k, "DBFileName")->text, c.dbFile);
    }
}

TEST(Hive, SetReplacesWithoutRegardToCaseAndRemoveReportsMissing) {
    Hive h;
    // The second Set names the key and the value with different case, so it replaces the first
    // value instead of adding a key or a value.
    h.Set(kKey, Value{"NotifyDays", Value::Kind::String, "x", 0});
    h.Set("HKEY_CURRENT_USER\\SOFTWARE\\orvelle\\WendelMgr09",
          Value{"notifydays", Value::Kind::Dword, {}, 7});
    ASSERT_EQ(h.keys.size(), 1u);
    ASSERT_EQ(h.keys[0].values.size(), 1u);
    EXPECT_EQ(h.keys[0].values[0].kind, Value::Kind::Dword);
    // HasKeyOrBelow matches whole path parts: Soft is only the start of a part and does not count.
    EXPECT_TRUE(h.HasKeyOrBelow("HKEY_CURRENT_USER\\Software"));
    EXPECT_FALSE(h.HasKeyOrBelow("HKEY_CURRENT_USER\\Soft"));
    // Remove matches the name regardless of case and returns false once no such value is left.
    EXPECT_TRUE(h.Remove(kKey, "NOTIFYDAYS"));
    EXPECT_FALSE(h.Remove(kKey, "NotifyDays"));
}

// Removing a value leaves every other one found by its name, and a hive of many sections keeps
// each of them apart.
TEST(Hive, ValuesStayFoundAfterARemoveAndManySectionsStayApart) {
    Hive h;
    for (const char* name : {"A", "B", "C", "D"})
        h.Set(kKey, Value{name, Value::Kind::String, std::string("v") + name, 0});
    // Removing from the middle checks that later values are still found afterwards.
    EXPECT_TRUE(h.Remove(kKey, "b"));
    // The pointer is used again after the Set below, which relies on Set of an existing key
    // leaving the Key in place.
    Key* key = h.FindKey(kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Hive::FindValue(*key, "B"), nullptr);
    for (const char* name : {"A", "C", "D"}) {
        ASSERT_NE(Hive::FindValue(*key, name), nullptr) << name;
        EXPECT_EQ(Hive::FindValue(*key, name)->text, std::string("v") + name);
    }
    // The lowercase d replaces D and changes its kind, so the count stays at three.
    h.Set(kKey, Value{"d", Value::Kind::Dword, {}, 4});
    EXPECT_EQ(key->values.size(), 3u);
    EXPECT_EQ(Hive::FindValue(*key, "D")->dword, 4u);

    // 2000 sections, each holding N equal to i % 10; for example S7 gets dword 7.
    std::string text = "REGEDIT4\r\n";
    for (int i = 0; i < 2000; ++i)
        text += "[HKEY_CURRENT_USER\\S" + std::to_string(i) +
                "]\r\n\"N\"=dword:" + std::to_string(i % 10) + "\r\n";
    // The repeated section, written in another case, merges into S7 instead of becoming a 2001st
    // key.
    text += "[hkey_current_user\\s7]\r\n\"M\"=\"again\"\r\n"; // the same section once more
    Hive many = Parse(text);
    EXPECT_EQ(many.keys.size(), 2000u);
    Key* seventh = many.FindKey("HKEY_CURRENT_USER\\S7");
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(Hive::FindValue(*seventh, "N")->dword, 7u);
    EXPECT_EQ(Hive::FindValue(*seventh, "m")->text, "again");
    EXPECT_TRUE(many.HasValues());
    // An empty hive reports no values.
    EXPECT_FALSE(Hive().HasValues());
}

} // namespace
} // namespace tessaly::platform::hive
