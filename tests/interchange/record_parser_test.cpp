/*
 * Tests for RecordFileParser, mostly through ParseFile, which pulls records with Next until a step
 * other than Record and then reads BadLine and Version. Inputs are fixtures or files written into
 * a sandbox. They cover writer output in both kinds, older record-file versions, CSV date and
 * leap-month forms, encodings, bad and oversized lines, and bare line feeds. The last test writes
 * random records with WriteRecordFile and expects each text back as ReadBackAs maps it for that
 * kind.
 */
#include "GbkCodec.h"
#include "InterchangeFixtures.h"
#include "ReadBack.h"
#include "RecordFileParser.h"
#include "RecordFileWriter.h"
#include "RecordLine.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace tessaly::interchange {
namespace {

using test::ExportedRecords;
using test::Fixture;
using test::MakeRecord;
using Step = RecordFileParser::Step;

// Everything one parse run yields; ParseFile overwrites every field, so the defaults are never
// seen by a test.
struct Parsed {
    std::vector<store::TPersonInfoRecord> records;
    Step last = Step::End;
    std::string badLine;
    int version = -1;
};

// Opens in binary mode so CR LF bytes reach the parser unchanged; a missing file throws, so a lost
// fixture fails the test instead of reading as empty.
Parsed ParseFile(const std::string& path) {
    Parsed p;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + path);
    // FileKindOf picks the reader from the path's name, so fixture names ending in .csv are read
    // as CSV.
    RecordFileParser parser(f, FileKindOf(path));
    store::TPersonInfoRecord r;
    // The same r is handed to every Next call and copied by push_back; records read before a
    // failing line are kept.
    while ((p.last = parser.Next(r)) == Step::Record)
        p.records.push_back(r);
    p.badLine = parser.BadLine();
    p.version = parser.Version();
    std::fclose(f);
    return p;
}

// The expectation is ExportedRecordsReadBack(kind), the exported records as each kind returns
// them, not the records as exported.
TEST(RecordParser, ReadsBackWhatTheWriterWrote) {
    for (const FileKind kind : {FileKind::RecordFile, FileKind::Csv}) {
        const char* name = kind == FileKind::Csv ? "export.csv" : "export_v3.ntd";
        const Parsed p = ParseFile(Fixture(name));
        EXPECT_EQ(p.last, Step::End) << name;
        EXPECT_EQ(p.records, test::ExportedRecordsReadBack(kind)) << name;
    }
}

// The expected texts hold literal backslashes, and the version-2 note holds a real CR LF beside a
// literal backslash-n, so a version read with too much or too little unescaping would not match.
TEST(RecordParser, ReadsEveryOlderVersion) {
    store::TPersonInfoRecord zhao = MakeRecord("赵六", "1970", "1", "2", false, "路径 C:\\temp\\n");
    zhao.TelNum1 = "139";
    store::TPersonInfoRecord wu = MakeRecord("吴\\十", "1991", "7", "8", true, "甲\r\n乙 \\n");
    wu.TelNum1 = "137";
    wu.EMail2 = "女";
    const struct {
        const char* file;
        int version;
        std::vector<store::TPersonInfoRecord> records;
    } cases[] = {
        {"v0_headerless.ntd", 0, {zhao, MakeRecord("钱七", "1980", "12", "31", true)}},
        {"v1_multiline_note.ntd",
         1,
         {MakeRecord("孙八", "1975", "3", "4", true, "第一行\r\n第二行\r\n第三行"),
          MakeRecord("周九", "1960", "2", "5", false, "单行")}},
        {"v2_escaped.ntd", 2, {wu}},
        {"version_only.ntd", 3, {}},
        {"empty.ntd", 0, {}},
    };
    // Both the headerless and the empty file must report version 0, while a file with only a
    // version line reports 3 and no records.
    for (const auto& c : cases) {
        const Parsed p = ParseFile(Fixture(c.file));
        EXPECT_EQ(p.last, Step::End) << c.file;
        EXPECT_EQ(p.version, c.version) << c.file;
        EXPECT_EQ(p.records, c.records) << c.file;
    }
}

// A version above the known ones stops with TooNew before any record is handed out.
TEST(RecordParser, RefusesNewerVersions) {
    const Parsed p = ParseFile(Fixture("v4_too_new.ntd"));
    EXPECT_EQ(p.last, Step::TooNew);
    EXPECT_TRUE(p.records.empty());
}

// A month stored as "-4" marks a leap month, the form the next test reads both leap marks into.
TEST(RecordParser, ReadsEveryCsvDateForm) {
    const struct {
        const char* name;
        const char* date; // year-month-day as stored
        bool gregorian;
    } cases[] = {
        {"a", "1990-5-3", true},    {"b", "1990-5-3", true},    {"c", "1990-5-3", true},
        {"d", "1990-5-3", true},    {"e", "1985--4-12", false}, {"f", "1985--4-12", false},
        {"g", "1985--11-5", false}, {"h", "1985-4-12", false},
    };
    const Parsed p = ParseFile(Fixture("csv_date_forms.csv"));
    EXPECT_EQ(p.last, Step::End) << p.badLine;
    // ASSERT rather than EXPECT so the loop below never indexes past the records read.
    ASSERT_EQ(p.records.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& r = p.records[i];
        EXPECT_EQ(r.FName, cases[i].name);
        // Joining with '-' shows a leap month as a double dash: year 1985, month "-4", day 12
        // gives "1985--4-12".
        EXPECT_EQ(r.BYear + "-" + r.BMonth + "-" + r.BDay, cases[i].date) << r.FName;
        EXPECT_EQ(r.FGregorian, cases[i].gregorian) << r.FName;
    }
}

// Parses one line without a file, straight through SplitFields and ParseRecordFields; the month
// "04" is expected as "4" and either leap mark as "-4".
TEST(RecordParser, CsvLeapMonthsReadEitherMark) {
    // GBK: 闰 is C8 F2; 润 (C8 F3) is what earlier versions wrote by mistake.
    const struct {
        std::string date;
        std::string month;
    } cases[] = {
        {"1985-\xC8\xF2"
         "04-12",
         "-4"},
        {"1985-\xC8\xF3"
         "04-12",
         "-4"},
        {"1985-04-12", "4"},
    };
    for (const auto& c : cases) {
        // Fields are name, date, an empty note, the FALSE flag and an empty last field.
        const std::string line = "a," + c.date + ",,FALSE,";
        // Out flag for a note that goes on past this line; these one-line cases do not check it.
        bool continues = false;
        const auto r = ParseRecordFields(SplitFields(line, ','), {FileKind::Csv}, continues);
        ASSERT_TRUE(r) << c.date;
        EXPECT_EQ(r->BMonth, c.month) << c.date;
    }
}

// Each fixture holds one good record and then a failing line; badLine must be that line's raw file
// bytes without a line end, and the truncated case ends mid-field.
TEST(RecordParser, StopsAtTheFirstLineThatCannotBeRead) {
    const struct {
        const char* file;
        std::string line;
    } cases[] = {
        {"bad_month.ntd", "\xBB\xB5\xD4\xC2\xFF"
                          "1990\xFF"
                          "five\xFF"
                          "3\xFF\xFFTrue\xFF"},
        {"bad_date.ntd", "\xB6\xFE\xD4\xC2\xFF"
                         "1990\xFF"
                         "13\xFF"
                         "3\xFF\xFFTrue\xFF"},
        {"bad_gbk.ntd", "\x81\x20"
                        "bad\xFF"
                        "1990\xFF"
                        "5\xFF"
                        "3\xFF\xFFTrue\xFF"},
        {"truncated.ntd", "\xB0\xEB\xD0\xD0\xFF"
                          "1990\xFF"
                          "5"},
    };
    for (const auto& c : cases) {
        const Parsed p = ParseFile(Fixture(c.file));
        EXPECT_EQ(p.last, Step::BadLine) << c.file;
        ASSERT_EQ(p.records.size(), 1u) << c.file;
        EXPECT_EQ(p.records[0].FName, "好人");
        EXPECT_EQ(p.badLine, c.line) << c.file;
    }
    // Arbitrary bytes must end in BadLine with no records, not in End or TooNew.
    const Parsed binary = ParseFile(Fixture("binary.ntd"));
    EXPECT_EQ(binary.last, Step::BadLine);
    EXPECT_TRUE(binary.records.empty());
}

// Each test gets a fresh Sandbox directory; Path joins a name under its root.
class ParserFiles : public ::testing::Test {
protected:
    tessaly::test::Sandbox box;
    std::string Path(const std::string& name) const { return box.root() + "/" + name; }
};

// The reader fills one record again and again: a record after a full one keeps none of its
// texts, also a version-1 record whose note goes on over lines and which has no other texts.
TEST_F(ParserFiles, ARecordAfterAFullOneKeepsNothingOfIt) {
    // Converts the UTF-8 source literals into the bytes a version-1 file holds.
    const auto gbk = [](const std::string& utf8) { return EncodeGbk(utf8); };
    // Fields are separated by 0xFF bytes: the first record has twelve fields, the second ends
    // right after its flag and its note runs over two lines.
    tessaly::test::WriteFile(Path("v1.ntd"), std::string(kVersionText) + "0001\r\n" + gbk("张三") +
                                                 "\xFF"
                                                 "1990\xFF"
                                                 "5\xFF"
                                                 "3\xFF" +
                                                 gbk("备注") +
                                                 "\xFF"
                                                 "True\xFF"
                                                 "138\xFF"
                                                 "010\xFF"
                                                 "z@example.com\xFF" +
                                                 gbk("男") +
                                                 "\xFF"
                                                 "C1\xFF"
                                                 "9\r\n" +
                                                 gbk("李四") +
                                                 "\xFF"
                                                 "1985\xFF"
                                                 "4\xFF"
                                                 "12\xFF" +
                                                 gbk("第一行") + "\r\n" + gbk("第二行") +
                                                 "\xFF"
                                                 "True\r\n");
    store::TPersonInfoRecord full = MakeRecord("张三", "1990", "5", "3", true, "备注");
    full.TelNum1 = "138";
    full.TelNum2 = "010";
    full.EMail1 = "z@example.com";
    full.EMail2 = "男";
    full.cardnum = "C1";
    full.accountvalue = "9";
    const Parsed p = ParseFile(Path("v1.ntd"));
    EXPECT_EQ(p.last, Step::End);
    EXPECT_EQ(p.records,
              (std::vector<store::TPersonInfoRecord>{
                  full, MakeRecord("李四", "1985", "4", "12", true, "第一行\r\n第二行")}));
}

// A 3 MiB note (3 << 20 = 3,145,728 bytes) must come back whole, while a line of kMaxLineBytes +
// 10 bytes with no line end ends in BadLine holding exactly its first kMaxLineBytes bytes.
TEST_F(ParserFiles, LinesOfMegabytesAreReadOrRefusedWithoutHarm) {
    const std::string head = VersionLine();
    const std::string bigNote(3u << 20, 'x');
    tessaly::test::WriteFile(
        Path("big.ntd"), head + FormatRecordLine(MakeRecord("大", "1990", "1", "1", true, bigNote),
                                                 FileKind::RecordFile));
    const Parsed big = ParseFile(Path("big.ntd"));
    ASSERT_EQ(big.records.size(), 1u);
    EXPECT_EQ(big.records[0].FCaption.size(), bigNote.size());

    tessaly::test::WriteFile(Path("huge.ntd"),
                             head + std::string(LineReader::kMaxLineBytes + 10, 'y'));
    const Parsed huge = ParseFile(Path("huge.ntd"));
    EXPECT_EQ(huge.last, Step::BadLine);
    EXPECT_EQ(huge.badLine.size(), LineReader::kMaxLineBytes);
}

// CSV files saved by spreadsheets in UTF-8, with or without a byte-order mark, and GBK files that
// happen to be valid UTF-8 too.
TEST_F(ParserFiles, CsvTextsAreReadInTheEncodingTheFileWasSavedIn) {
    const std::string bom = "\xEF\xBB\xBF";
    // Builds one CSV row of name, date, note, TRUE flag and an empty last field, ended by CR LF.
    const auto line = [](const std::string& name, const std::string& note) {
        return name + ",1990-5-3," + note + ",TRUE,\r\n";
    };
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        std::string firstNote;
    } cases[] = {
        {"UTF-8 with mark",
         bom + line("张三", "备注") + line("李四", ""),
         {"张三", "李四"},
         "备注"},
        {"UTF-8 without mark", line("张三", "备注") + line("李四", ""), {"张三", "李四"}, "备注"},
        {"UTF-8, Chinese from the second line",
         line("Tom", "") + line("李四", "备注"),
         {"Tom", "李四"},
         ""},
        {"ASCII with mark", bom + line("Tom", "note"), {"Tom"}, "note"},
        {"GBK", EncodeGbk(line("张三", "备注") + line("李四", "")), {"张三", "李四"}, "备注"},
        // D0 BB C4 A3 is also the UTF-8 of "лģ"
        {"GBK that is valid UTF-8",
         EncodeGbk(line("谢模", "") + line("Tom", "")),
         {"谢模", "Tom"},
         ""},
    };
    for (const auto& c : cases) {
        tessaly::test::WriteFile(Path("e.csv"), c.bytes);
        const Parsed p = ParseFile(Path("e.csv"));
        EXPECT_EQ(p.last, Step::End) << c.what;
        std::vector<std::string> names;
        for (const auto& r : p.records)
            names.push_back(r.FName);
        EXPECT_EQ(names, c.names) << c.what;
        // Guards the index when a case reads no record.
        if (!p.records.empty()) {
            EXPECT_EQ(p.records[0].FCaption, c.firstNote) << c.what;
        }
    }
}

// The byte-order mark makes the file UTF-8, so the next line, which is not UTF-8, stops the read
// with BadLine and the valid line after it is never returned.
TEST_F(ParserFiles, AUtf8CsvStopsAtALineThatIsNoUtf8) {
    const std::string bad = "\xD5\xC5,1990-5-3,,TRUE,";
    tessaly::test::WriteFile(Path("u.csv"), "\xEF\xBB\xBF张三,1990-5-3,,TRUE,\r\n" + bad +
                                                "\r\n李四,1990-5-3,,TRUE,\r\n");
    const Parsed p = ParseFile(Path("u.csv"));
    EXPECT_EQ(p.last, Step::BadLine);
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].FName, "张三");
    EXPECT_EQ(p.badLine, bad);
}

// Drops each CR that directly precedes an LF; a CR elsewhere stays, so only CR LF pairs become
// bare LF.
TEST_F(ParserFiles, BareLineFeedsReadLikeCrLf) {
    std::string bytes = tessaly::test::ReadFile(Fixture("export_v3.ntd"));
    std::string lf;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
    tessaly::test::WriteFile(Path("lf.ntd"), lf);
    EXPECT_EQ(ParseFile(Path("lf.ntd")).records,
              test::ExportedRecordsReadBack(FileKind::RecordFile));
}

// Texts of every awkward kind go out and come back as written, in both file kinds.
TEST_F(ParserFiles, AnyTextSurvivesExportAndImport) {
    // Pieces include escape-like text, both separators, ASCII and full-width commas, line-break
    // bytes, multi-byte characters, a quote, "True" and "-".
    const std::vector<std::string> pieces = {"a", "\\", "n", "x0A", "\r", "\n", "\r\n", ",", "，",
                                             "ÿ", "€",  "😀", "张",  " ",  "\"", "True", "-"};
    // The fixed seed 5 makes the 300 records the same on every run.
    std::mt19937 rng(5);
    const auto randomText = [&] {
        std::string t;
        // Draws 0 to 8 pieces, so empty texts are produced too.
        for (int i = std::uniform_int_distribution(0, 8)(rng); i > 0; --i)
            t += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
        return t;
    };
    std::vector<store::TPersonInfoRecord> records;
    for (int i = 0; i < 300; ++i) {
        store::TPersonInfoRecord r =
            MakeRecord(randomText(), std::to_string(1900 + i), std::to_string(i % 12 + 1),
                       std::to_string(i % 28 + 1), i % 2 == 0, randomText());
        // Only odd i are non-Gregorian, so the leap mark goes to i = 3, 9, 15 and so on; at i = 3
        // the month "4" becomes "-4".
        if (!r.FGregorian && i % 3 == 0) r.BMonth = "-" + r.BMonth;
        for (std::string* t : {&r.TelNum1, &r.TelNum2, &r.EMail1, &r.EMail2, &r.cardnum})
            *t = randomText();
        // Every fourth record (i % 4 == 0) has an empty value; otherwise i * 7 - 500, so i = 1
        // gives "-493" and i = 100 gives "200".
        r.accountvalue = i % 4 ? std::to_string(i * 7 - 500) : "";
        records.push_back(r);
    }
    ScriptedDialogs ui;
    std::string message;
    for (const char* name : {"round.ntd", "round.csv"}) {
        const FileKind kind = FileKindOf(name);
        // A fresh source for each kind, so the second write starts from its own first row.
        RecordListSource rows(records);
        ASSERT_TRUE(WriteRecordFile(rows, Path(name), message, kind, ui));
        const Parsed p = ParseFile(Path(name));
        EXPECT_EQ(p.last, Step::End) << name;
        ASSERT_EQ(p.records.size(), records.size()) << name;
        for (std::size_t i = 0; i < records.size(); ++i) {
            store::TPersonInfoRecord expected = records[i];
            // Only these seven texts pass through ReadBackAs; year, month, day, the flag and the
            // account value must come back exactly as written.
            for (std::string* t :
                 {&expected.FName, &expected.FCaption, &expected.TelNum1, &expected.TelNum2,
                  &expected.EMail1, &expected.EMail2, &expected.cardnum})
                *t = ReadBackAs(*t, kind);
            ASSERT_EQ(p.records[i], expected) << name << " record " << i;
        }
    }
}

} // namespace
} // namespace tessaly::interchange
