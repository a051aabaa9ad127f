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

TEST(GbkCodec, InvalidUtf8IsWrittenAsReplacementCharacter) {
    EXPECT_EQ(DecodeGbk(EncodeGbk("a\xC3")), "a\xEF\xBF\xBD");
}

struct EscapeCase {
    std::string text;
    std::string recordFile;
    std::string csv;
};

TEST(FieldEscaping, EscapesAndReadsBackExactly) {
    const EscapeCase cases[] = {
        {"plain", "plain", "plain"},
        {"two\r\nlines", "two\\nlines", "two\\nlines"},
        {"a\\b", "a\\\\b", "a\\\\b"},
        {"literal \\n", "literal \\\\n", "literal \\\\n"},
        {"lone\nLF", "lone\\x0ALF", "lone\\x0ALF"},
        {"lone\rCR", "lone\\x0DCR", "lone\\x0DCR"},
        {"end\r", "end\\x0D", "end\\x0D"},
        {"a,b", "a,b", "a\\，b"},
        {"全角，逗号", "全角，逗号", "全角，逗号"},
        {"\\，", "\\\\，", "\\\\，"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeField(c.text, FieldSeparator::RecordFile), c.recordFile) << c.text;
        EXPECT_EQ(EscapeField(c.text, FieldSeparator::Comma), c.csv) << c.text;
        EXPECT_EQ(UnescapeField(c.recordFile), c.text) << c.text;
        EXPECT_EQ(UnescapeField(c.csv), c.text) << c.text;
    }
}

TEST(FieldEscaping, OlderFilesReadAsTheyWereMeant) {
    EXPECT_EQ(UnescapeField("C:\\\\new"), "C:\\new");   // not "C:" + line break + "ew"
    EXPECT_EQ(UnescapeField("a\\tb\\"), "a\\tb\\");     // unknown sequences stay
    EXPECT_EQ(UnescapeField("甲，乙"), "甲，乙");        // a bare full-width comma stays
}

} // namespace
} // namespace tessaly::interchange
