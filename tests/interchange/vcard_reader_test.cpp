// The vCard reader and the standard CSV on their own: the birthday forms, names, phones and
// encodings of real exporters, and the quoting of the standard CSV.
#include "StandardCsv.h"
#include "TextEncoding.h"
#include "VCardContact.h"
#include "VCardReader.h"
#include "VCardWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaly::interchange {
namespace {

// Wraps the given property lines in a version 3.0 card that already has an FN, so each case
// supplies only its birthday, phone or note lines. If no card is read, it records a failure and
// returns a default contact.
VCardContact ContactOf(const std::string& lines) {
    const auto cards =
        ReadVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:甲\r\n" + lines + "END:VCARD\r\n");
    EXPECT_EQ(cards.size(), 1u);
    return cards.empty() ? VCardContact{} : ContactOfCard(cards[0]);
}

// Turns the contact's birthday into one comparable text: "none", "no year", or G or L for the
// calendar followed by the record's year, month and day strings. For example, BDAY:1990-05-03
// gives "G 1990 5 3".
std::string DateOf(const VCardContact& c) {
    switch (c.birthday) {
    case VCardContact::Birthday::None:
        return "none";
    case VCardContact::Birthday::NoYear:
        return "no year";
    case VCardContact::Birthday::Complete:
        break;
    }
    return (c.record.FGregorian ? "G " : "L ") + c.record.BYear + " " + c.record.BMonth + " " +
           c.record.BDay;
}

// A leap lunar month shows as a negative month. An impossible date or an unknown calendar gives
// "none". A valid chinese X-ALTBDAY wins over BDAY, and X-TESSALY-LUNAR-BIRTHDAY wins over both.
// In 007800020412 the digits are cycle 0078, year 0002, month 04 and day 12; year 2 of the cycle
// begun in 1984 is 1985.
TEST(VCardBirthday, FormsOfExporters) {
    const struct {
        const char* lines;
        const char* date;
    } cases[] = {
        {"BDAY:1990-05-03\r\n", "G 1990 5 3"},
        {"BDAY:19900503\r\n", "G 1990 5 3"},
        {"BDAY;VALUE=date:1990-05-03T00:00:00Z\r\n", "G 1990 5 3"},
        {"BDAY:--0503\r\n", "no year"},
        {"BDAY:--05-03\r\n", "no year"},
        {"BDAY:--0229\r\n", "no year"},
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1604-05-03\r\n", "no year"},
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1990-05-03\r\n", "G 1990 5 3"},
        {"BDAY:1990-02-30\r\n", "none"},
        {"BDAY;VALUE=text:circa 1800\r\n", "none"},
        {"BDAY:---03\r\n", "none"},
        // Lunar: cycle 78 began in 1984; "L" after the month marks a leap month.
        {"X-ALTBDAY;CALSCALE=chinese:007800020412\r\n", "L 1985 4 12"},
        {"X-ALTBDAY;CALSCALE=Chinese:0078000406L15\r\n", "L 1987 -6 15"},
        {"X-ALTBDAY;CALSCALE=chinese:007700600101\r\n", "L 1983 1 1"},
        {"X-ALTBDAY;CALSCALE=chinese:0078000404L15\r\n", "none"}, // 1987 has no leap 4th month
        {"X-ALTBDAY;CALSCALE=hebrew:57500101\r\n", "none"},
        {"BDAY:1985-05-31\r\nX-ALTBDAY;CALSCALE=chinese:007800020412\r\n", "L 1985 4 12"},
        {"X-TESSALY-LUNAR-BIRTHDAY:1985-L04-12\r\nX-ALTBDAY;CALSCALE=chinese:007800020412\r\n",
         "L 1985 -4 12"},
        {"BDAY:--0503\r\nX-ALTBDAY;CALSCALE=chinese:007800020412\r\n", "L 1985 4 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(DateOf(ContactOf(c.lines)), c.date);
    }
}

// CycleOfYear and YearOfCycle must undo each other and keep yearInCycle within 1..60, down to year
// 1. 1983 is year 60 of cycle 77, just before 1984 opens cycle 78.
TEST(VCardBirthday, CycleYears) {
    for (const int year : {1, 1923, 1924, 1983, 1984, 1985, 2043, 2044, 2100}) {
        const CycleYear cy = CycleOfYear(year);
        EXPECT_GE(cy.yearInCycle, 1);
        EXPECT_LE(cy.yearInCycle, 60);
        EXPECT_EQ(YearOfCycle(cy), year);
    }
    EXPECT_EQ(CycleOfYear(1984).cycle, 78);
    EXPECT_EQ(CycleOfYear(1983).cycle, 77);
    EXPECT_EQ(CycleOfYear(1983).yearInCycle, 60);
}

// The lambda gives "?" when nothing is read. Han N parts join family first with no space, while
// Latin parts run given, middle, family with spaces. A trimmed FN wins over N. Lower-case property
// names and escaped comma and semicolon are read too.
TEST(VCardContactFields, NamesPhonesAndTexts) {
    const auto name = [](const char* card) {
        const auto cards = ReadVCards(card);
        return cards.empty() ? std::string("?") : ContactOfCard(cards[0]).record.FName;
    };
    EXPECT_EQ(name("BEGIN:VCARD\nN:张;三;;;\nEND:VCARD\n"), "张三");
    EXPECT_EQ(name("BEGIN:VCARD\nN:Li;Anna;Mei;;\nEND:VCARD\n"), "Anna Mei Li");
    EXPECT_EQ(name("BEGIN:VCARD\nN:张;三;;;\nFN:  三哥 \nEND:VCARD\n"), "三哥");
    EXPECT_EQ(name("begin:vcard\nfn:a\\,b\\;c\nend:vcard\n"), "a,b;c");
    // A card nested in a card (AGENT of 2.1) is not a person of its own.
    EXPECT_EQ(
        ReadVCards("BEGIN:VCARD\nFN:a\nAGENT:\nBEGIN:VCARD\nFN:b\nEND:VCARD\nEND:VCARD\n").size(),
        1u);

    const VCardContact c = ContactOf("TEL;TYPE=HOME:010-1\r\nTEL;TYPE=WORK:010-2\r\n"
                                     "TEL;TYPE=\"cell,voice\":139\r\nNOTE:a\\nb\\\\c\r\n");
    EXPECT_EQ(c.record.TelNum1, "139");
    EXPECT_EQ(c.record.TelNum2, "010-1");
    EXPECT_EQ(c.record.FCaption, "a\r\nb\\c");
    // A TEL with VALUE=uri is read as the bare number, here with both tel: prefixes gone.
    EXPECT_EQ(ContactOf("TEL;VALUE=uri:tel:tel:+86-139\r\n").record.TelNum1, "+86-139");
}

TEST(VCardWriting, FoldsWithoutCuttingCharacters) {
    store::TPersonInfoRecord r;
    r.FName = "甲";
    r.BYear = "1990";
    r.BMonth = "5";
    r.BDay = "3";
    // The caption is 30 one-byte plus 30 three-byte characters, 120 bytes, so the writer must fold
    // it.
    r.FCaption =
        std::string(30, 'x') + "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    std::string card;
    AppendVCard(r, card);
    // Walks the card from one CR LF to the next. Every line must stay within 75 bytes and be valid
    // UTF-8, so a fold never splits a character.
    std::size_t start = 0;
    for (std::size_t end = card.find("\r\n"); end != std::string::npos;
         start = end + 2, end = card.find("\r\n", start)) {
        const std::string line = card.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_TRUE(IsValidUtf8(line)) << line;
    }
    EXPECT_NE(card.find("\r\nBDAY:1990-05-03\r\n"), std::string::npos);
    // Reading unfolds the lines and must give back the caption unchanged.
    EXPECT_EQ(ContactOfCard(ReadVCards(card).at(0)).record.FCaption, r.FCaption);
}

// The name with a comma is quoted, the caption's quotes are doubled, and its CR LF stays inside
// the quotes. A lunar leap month -4 is written as 农历 and month 4 with 是 in a later column, and
// reads back as -4.
TEST(StandardCsvRows, QuotingAndColumns) {
    store::TPersonInfoRecord r;
    r.FName = "王,五";
    r.BYear = "1985";
    r.BMonth = "-4";
    r.BDay = "12";
    r.FGregorian = false;
    r.FCaption = "说\"你好\"\r\n第二行";
    std::string rows = StandardCsvHead();
    AppendStandardCsvRow(r, rows);
    // Skips the header by taking everything after its CR LF.
    EXPECT_EQ(rows.substr(rows.find("\r\n") + 2),
              "\"王,五\",农历,1985,4,12,是,,,,,\"说\"\"你好\"\"\r\n第二行\",,\r\n");
    EXPECT_TRUE(LooksLikeStandardCsv(rows));
    StandardCsvReader reader(rows);
    store::TPersonInfoRecord back;
    ASSERT_EQ(reader.Next(back), StandardCsvReader::Step::Record);
    EXPECT_EQ(back.FName, r.FName);
    EXPECT_EQ(back.BMonth, "-4");
    EXPECT_EQ(back.FCaption, r.FCaption);
    // After the one record, the reader reports End.
    EXPECT_EQ(reader.Next(back), StandardCsvReader::Step::End);
}

} // namespace
} // namespace tessaly::interchange
