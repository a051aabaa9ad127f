// vCard files as phones and address books write them, and the standard CSV, imported into the
// table through the record merge, and both exports read back to the same records.
#include "InterchangeFixtures.h"
#include "QueryRowSource.h"
#include "RecordImport.h"
#include "StoreFixture.h"
#include "TableExport.h"
#include "WorkQuery.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tessaly::interchange {
namespace {

using store::TPersonInfoRecord;
using test::Fixture;
using test::MakeRecord;

class ContactImport : public tessaly::test::StoreFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), "")); }

    std::string Path(const std::string& name) const { return sandbox.root() + "/" + name; }

    std::vector<TPersonInfoRecord> Stored() {
        store::WorkQuery work(Dm());
        EXPECT_TRUE(work.Run("SELECT * FROM BirthDay ORDER BY IID"));
        QueryRowSource rows(Dm(), work.query());
        std::vector<TPersonInfoRecord> all;
        for (rows.First(); !rows.Eof(); rows.Next())
            all.push_back(rows.Current());
        return all;
    }

    ImportResult Run(const std::string& path) {
        ui.Clear();
        return ReadRecordFile(Dm(), path, ui);
    }
};

// A stored record: a record without points is stored with 0 points.
TPersonInfoRecord Person(std::string name, std::string year, std::string month, std::string day,
                         bool gregorian, std::string tel1 = {}, std::string tel2 = {},
                         std::string note = {}) {
    TPersonInfoRecord r = MakeRecord(std::move(name), std::move(year), std::move(month),
                                     std::move(day), gregorian, std::move(note));
    r.TelNum1 = std::move(tel1);
    r.TelNum2 = std::move(tel2);
    r.accountvalue = "0";
    return r;
}

TEST_F(ContactImport, ExportersFilesGiveTheirPeople) {
    TPersonInfoRecord anna = Person("Anna Li", "1985", "11", "12", true, "+1-555-0100", {},
                                    "Likes tea, coffee; and cake\r\nSecond line");
    anna.EMail1 = "anna@example.com";
    anna.EMail2 = "女";
    const std::string teaNote = "她喜欢喝茶，也喜欢读书；周末常去公园散步。她喜欢喝茶，也喜欢读书；"
                                "周末常去公园散步。";
    const struct {
        const char* file;
        std::vector<TPersonInfoRecord> stored;
        std::string summary;
    } cases[] = {
        {"android_2.1_quoted_printable.vcf",
         {Person("张三", "1990", "5", "3", true, "13800138000", "010-62345678",
                 "大学同学\r\n住北京")},
         "导入完成！新增1人，替换0人，跳过0人\r\r以下2人没有生日或生日无法识别，未导入："
         "\r李四、孙七"},
        {"nokia_2.1_gb2312_quoted_printable.vcf",
         {Person("王五", "1975", "12", "30", true, "13912345678")},
         "导入完成！新增1人，替换0人，跳过0人"},
        // The lunar birthday wins over the Gregorian one; "L" marks the leap month.
        {"iphone_3.0_folded_lunar.vcf",
         {Person("赵六", "1985", "4", "12", false, "13700001111", "010-88886666", teaNote),
          Person("欧阳娜娜", "1987", "-6", "15", false)},
         "导入完成！新增2人，替换0人，跳过0人\r\r以下1人的生日没有出生年份，未导入（请补上出生年份"
         "后再导入）：\r周八"},
        {"google_4.0_yearless.vcf",
         {anna},
         "导入完成！新增1人，替换0人，跳过0人\r\r以下2人的生日没有出生年份，未导入（请补上出生年份"
         "后再导入）：\r吴九、郑十"},
        {"outlook_2.1_gb18030.vcf",
         {Person("林㐀", "2000", "2", "29", true, "021-5555")},
         "导入完成！新增1人，替换0人，跳过0人\r\r以下1人没有生日或生日无法识别，未导入：\r何二"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        const ImportResult result = Run(Fixture(std::string("vcard/") + c.file));
        EXPECT_EQ(result.end, ImportResult::End::Finished);
        EXPECT_EQ(result.stored, static_cast<long long>(c.stored.size()));
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.summary});
    }
}

// The second card of the same person meets the first one with the duplicate question; its
// answers are those of record files.
TEST_F(ContactImport, TwoCardsOfOnePersonAskTheDuplicateQuestion) {
    const std::string file = Fixture("vcard/android_2.1_two_cards_one_person.vcf");
    const struct {
        TReplaceAction answer;
        std::vector<std::string> phones;
        std::string summary;
    } cases[] = {
        {raSkip, {"13611112222"}, "导入完成！新增1人，替换0人，跳过1人"},
        {raReplace, {"13633334444"}, "导入完成！新增1人，替换1人，跳过0人"},
        {raAdd, {"13611112222", "13633334444"}, "导入完成！新增2人，替换0人，跳过0人"},
    };
    for (const auto& c : cases) {
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        ui.Clear();
        ui.AnswerReplace(c.answer);
        ReadRecordFile(Dm(), file, ui);
        std::vector<std::string> phones;
        for (const TPersonInfoRecord& r : Stored())
            phones.push_back(r.TelNum1);
        EXPECT_EQ(phones, c.phones);
        ASSERT_FALSE(ui.Texts().empty());
        EXPECT_EQ(ui.Texts().back(), c.summary);
    }
    // Again after skipping: the first card is stored as it is, the second still differs.
    Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
    ui.AnswerReplace(raSkip);
    ReadRecordFile(Dm(), file, ui);
    ui.Clear();
    ui.AnswerReplace(raSkip);
    ReadRecordFile(Dm(), file, ui);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "陈一的记录已经存在，需要替换当前记录吗？",
                              "导入完成！新增0人，替换0人，跳过2人（其中1人已有相同的记录）"}));
}

// Every record out as vCards and as the standard CSV, and in again into an empty table: the same
// records (vCard notes keep their line breaks as CR LF, as record files do).
TEST_F(ContactImport, ExportsReadBackToTheSameRecords) {
    auto records = test::ExportedRecords();
    TPersonInfoRecord leap = MakeRecord("孙七", "1987", "-6", "15", false, "闰六月");
    leap.TelNum1 = "13700001111";
    records.push_back(leap);
    records.push_back(MakeRecord("古人", "1850", "3", "1", false)); // outside the lunar table
    for (const FileKind kind : {FileKind::VCard, FileKind::StandardCsv}) {
        SCOPED_TRACE(kind == FileKind::VCard ? "vcard" : "standard csv");
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        for (TPersonInfoRecord r : records)
            ASSERT_TRUE(Dm().SavePersonRecord(r.FName, r, false));
        const std::vector<TPersonInfoRecord> before = Stored();
        const std::string file = Path(kind == FileKind::VCard ? "all.vcf" : "all.csv");
        std::string message;
        long long rows = 0;
        ASSERT_TRUE(ExportAllRecords(Dm(), file, kind, message, rows));
        EXPECT_EQ(message, "导出完成！一共导出5个人的生日记录");
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        const ImportResult result = Run(file);
        EXPECT_EQ(result.stored, 5);
        std::vector<TPersonInfoRecord> expected = before;
        if (kind == FileKind::VCard) expected[2].FCaption = "C:\\new\r\nx\r\ny";
        EXPECT_EQ(Stored(), expected);
    }
}

// A standard CSV row that cannot be read stops the import before anything is stored.
TEST_F(ContactImport, BadStandardCsvRowStoresNothing) {
    const std::string file = Path("bad.csv");
    tessaly::test::WriteFile(
        file, "\xEF\xBB\xBF姓名,历法,出生年,出生月,出生日,闰月,电话1,电话2,电子邮件,性别,"
              "备注,卡号,积分\r\n甲,公历,1990,1,1,否,,,,,,,\r\n乙,公历,1990,2,1,是,,,,,,,\r\n");
    const ImportResult result = Run(file);
    EXPECT_EQ(result.end, ImportResult::End::Refused);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{
                  "导入失败，可能是数据格式不对！\r错误行:\"乙,公历,1990,2,1,是,,,,,,,\"\r"
                  "如果你觉得数据比较重要，可以直接跟软件开发者联系！"});
}

} // namespace
} // namespace tessaly::interchange
