/*
 * Tests WritePhoneList, which writes one phone number a line from a RecordListSource and sets a
 * summary message. The cases cover duplicate numbers, numbers that compare equal apart from letter
 * case, people without a number, and a number named in the message as possibly not a mobile. They
 * also cover CSV lines ending in a comma and an empty source. Further tests show that only TelNum1
 * is written, in GBK bytes, and how a missing folder and a write cut short are reported.
 */
#include "InterchangeFixtures.h"
#include "PhoneListWriter.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

namespace tessaly::interchange {
namespace {

// Every record gets the same birthday, so cases differ only by name and first phone.
store::TPersonInfoRecord Person(std::string name, std::string phone) {
    store::TPersonInfoRecord r = test::MakeRecord(std::move(name), "1990", "1", "1", true);
    r.TelNum1 = std::move(phone);
    return r;
}

class PhoneList : public ::testing::Test {
protected:
    tessaly::test::Sandbox box;
    ScriptedDialogs ui;
    std::string message;
    std::string Path(const std::string& name) const { return box.root() + "/" + name; }
};

// In the first case 甲, 乙 and 丁 share a number, so two are dropped as duplicates, and 丙's ten-digit
// number is named as possibly not a mobile. In the letters-and-line-breaks case "ext" and "EXT"
// count as one number, and its inner CR LF is written as a bare LF.
TEST_F(PhoneList, MessagesAndLines) {
    const struct {
        const char* what;
        std::vector<store::TPersonInfoRecord> rows;
        FileKind kind;
        std::string file;
        std::string message;
    } cases[] = {
        {"shared number and a short one",
         {Person("甲", "13800000001"), Person("乙", "13800000001"), Person("丙", "1380000000"),
          Person("丁", "13800000001")},
         FileKind::RecordFile,
         "13800000001\r\n1380000000\r\n",
         "导出完成！一共导出2个电话号码记录\r且有些电话号码可能不是手机号码，例如：丙:1380000000\r"
         "\r2个号码由于重复而被忽略"},
        {"distinct mobile numbers",
         {Person("甲", "13800000001"), Person("乙", "13800000002")},
         FileKind::Csv,
         "13800000001,\r\n13800000002,\r\n",
         "导出完成！一共导出2个电话号码记录\r"},
        {"people without a number",
         {Person("甲", ""), Person("乙", "13800000002"), Person("丙", "")},
         FileKind::RecordFile,
         "13800000002\r\n",
         "导出完成！一共导出1个电话号码记录\r另外，有部分人员没有电话号码"},
        {"letter case and line breaks",
         {Person("甲", "139ext\r\n12345"), Person("乙", "139EXT\r\n12345"), Person("丙", "")},
         FileKind::RecordFile,
         "139ext\n12345\r\n",
         "导出完成！一共导出1个电话号码记录\r另外，有部分人员没有电话号码\r1个号码由于重复而被忽"
         "略"},
        {"no rows", {}, FileKind::Csv, "", "导出完成！一共导出0个电话号码记录\r"},
    };
    // All cases write to the same path and reuse message. The expected contents therefore assume
    // each call replaces both the file and the text.
    for (const auto& c : cases) {
        RecordListSource rows(c.rows);
        ASSERT_TRUE(WritePhoneList(rows, Path("phones"), message, c.kind, ui)) << c.what;
        EXPECT_EQ(tessaly::test::ReadFile(Path("phones")), c.file) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }
    // None of the cases may show a dialog; results arrive only through message.
    EXPECT_TRUE(ui.Log().empty());
}

// The prefix before the digits is written in its GBK bytes, and TelNum2 does not appear anywhere
// in the file.
TEST_F(PhoneList, OnlyTheFirstNumberIsWrittenInGbk) {
    store::TPersonInfoRecord r = Person("甲", "号码13800000001");
    r.TelNum2 = "13900000000";
    RecordListSource rows({r});
    ASSERT_TRUE(WritePhoneList(rows, Path("p.txt"), message, FileKind::RecordFile, ui));
    EXPECT_EQ(tessaly::test::ReadFile(Path("p.txt")), "\xBA\xC5\xC2\xEB"
                                                      "13800000001\r\n");
}

// The first write fails because the folder "none" does not exist. The second runs under a 4-byte
// FileSizeLimit over an existing file. Each failure shows one message, and afterwards p.txt still
// holds "earlier".
TEST_F(PhoneList, FailuresAreReported) {
    RecordListSource rows({Person("甲", "13800000001")});
    EXPECT_FALSE(WritePhoneList(rows, Path("none/p.txt"), message, FileKind::RecordFile, ui));
    tessaly::test::WriteFile(Path("p.txt"), "earlier");
    {
        // The limit lives only in this block, so the ReadFile check below runs without it.
        const tessaly::test::FileSizeLimit full(4);
        EXPECT_FALSE(WritePhoneList(rows, Path("p.txt"), message, FileKind::RecordFile, ui));
    }
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"不好意思，创建文件“" + Path("none/p.txt") + "”失败！",
                                        "导出过程中有异常，写入文件失败！"}));
    EXPECT_EQ(tessaly::test::ReadFile(Path("p.txt")), "earlier");
}

} // namespace
} // namespace tessaly::interchange
