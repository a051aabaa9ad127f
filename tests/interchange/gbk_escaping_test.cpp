#include "FieldEscaping.h"
#include "GbkCodec.h"

#include <gtest/gtest.h>

namespace tessaly::interchange {
namespace {

TEST(GbkCodec, GbkCharactersGiveTheirGbkBytes) {
    EXPECT_EQ(EncodeGbk("FILEVER(禁止修改此行!) ="),
              "FILEVER(\xBD\xFB\xD6\xB9\xD0\xDE\xB8\xC4\xB4\xCB\xD0\xD0!) =");
    EXPECT_EQ(EncodeGbk("，"), "\xA3\xAC");
}

TEST(GbkCodec, EveryUnicodeCharacterSurvivesTheRoundTrip) {
    const std::string text = "张三 ÿ € 😀 𠀀 é ñ \u00B7\u2014 \x01";
    const std::string bytes = EncodeGbk(text);
    EXPECT_EQ(bytes.find('\xFF'), std::string::npos);
    EXPECT_EQ(DecodeGbk(bytes), text);
}

TEST(GbkCodec, TheWindowsEuroByteReadsAsEuro) {
    EXPECT_EQ(DecodeGbk("5\x80"), "5€");
}

TEST(GbkCodec, InvalidBytesAreRefusedOrShownAsReplacement) {
    for (const std::string bad : {"\x81", "ab\x81\x20", "\xFF", "\x84\x31\xA4"}) {
        EXPECT_FALSE(DecodeGbk(bad).has_value()) << bad;
        EXPECT_NE(DecodeGbkForDisplay(bad).find("\xEF\xBF\xBD"), std::string::npos) << bad;
    }
}

// Two-byte characters are read from a table built once; every pair must read as iconv reads it,
// alone and next to the sequences only iconv reads (a four-byte character, the euro byte).
TEST(GbkCodec, EveryTwoByteCharacterReadsAsTheConverterReadsIt) {
    int pairs = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            const auto text = DecodeGbk(pair);
            if (!text) continue;
            ++pairs;
            ASSERT_EQ(*text, DecodeGbkForDisplay(pair)) << lead << " " << trail;
            const std::string mixed = "a" + pair + "\x81\x30\x81\x30" + pair + "\x80";
            ASSERT_EQ(DecodeGbk(mixed), DecodeGbkForDisplay(mixed)) << lead << " " << trail;
        }
    }
    EXPECT_GT(pairs, 21000); // GBK's characters and the user-defined areas
    EXPECT_EQ(DecodeGbk("\xD5\xC5\xC8\xFD"), "张三");
}

TEST(GbkCodec, InvalidUtf8IsWrittenAsReplacementCharacter) {
    EXPECT_EQ(DecodeGbk(EncodeGbk("a\xC3")), "a\xEF\xBF\xBD");
}

// What a text is written as in each file kind, and what reading the field gives back: every kind
// of line break comes back as CR LF, and a comma of a CSV text comes back as the full-width comma
// that stands in its place.
struct EscapeCase {
    std::string text;
    std::string recordFile;
    std::string csv;
    std::string readFromRecordFile;
    std::string readFromCsv;
};

TEST(FieldEscaping, WritesWhatSpreadsheetsAndOlderReadersShowAndReadsItBack) {
    const EscapeCase cases[] = {
        {"plain", "plain", "plain", "plain", "plain"},
        {"two\r\nlines", "two\\nlines", "two\\nlines", "two\r\nlines", "two\r\nlines"},
        {"lone\nLF", "lone\\nLF", "lone\\nLF", "lone\r\nLF", "lone\r\nLF"},
        {"lone\rCR", "lone\\nCR", "lone\\nCR", "lone\r\nCR", "lone\r\nCR"},
        {"end\r", "end\\n", "end\\n", "end\r\n", "end\r\n"},
        {"\n\r", "\\n\\n", "\\n\\n", "\r\n\r\n", "\r\n\r\n"},
        {"a\r\n\nb", "a\\n\\nb", "a\\n\\nb", "a\r\n\r\nb", "a\r\n\r\nb"},
        {"a\\b", "a\\\\b", "a\\\\b", "a\\b", "a\\b"},
        {"literal \\n", "literal \\\\n", "literal \\\\n", "literal \\n", "literal \\n"},
        {"a,b", "a,b", "a，b", "a,b", "a，b"},
        {"全角，逗号", "全角，逗号", "全角，逗号", "全角，逗号", "全角，逗号"},
        {"\\，", "\\\\，", "\\\\，", "\\，", "\\，"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeField(c.text, FieldSeparator::RecordFile), c.recordFile) << c.text;
        EXPECT_EQ(EscapeField(c.text, FieldSeparator::Comma), c.csv) << c.text;
        EXPECT_EQ(UnescapeField(c.recordFile), c.readFromRecordFile) << c.text;
        EXPECT_EQ(UnescapeField(c.csv), c.readFromCsv) << c.text;
    }
}

TEST(FieldEscaping, OlderFilesReadAsTheyWereMeant) {
    EXPECT_EQ(UnescapeField("C:\\\\new"), "C:\\new");     // not "C:" + line break + "ew"
    EXPECT_EQ(UnescapeField("a\\tb\\"), "a\\tb\\");       // unknown sequences stay
    EXPECT_EQ(UnescapeField("甲，乙"), "甲，乙");         // a bare full-width comma stays
    EXPECT_EQ(UnescapeField("a\\x0Ab\\x0dc"), "a\nb\rc"); // lone LF and CR of earlier versions
    EXPECT_EQ(UnescapeField("a\\，b"), "a,b");            // a CSV comma of earlier versions
}

} // namespace
} // namespace tessaly::interchange
