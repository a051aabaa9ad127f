#include "InterchangeFixtures.h"
#include "InterchangeTexts.h"
#include "RecordFileWriter.h"
#include "RecordLine.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace tessaly::interchange {
namespace {

using test::ExportedRecords;
using test::Fixture;
using tessaly::test::ReadFile;

class RecordWriter : public ::testing::Test {
protected:
    tessaly::test::Sandbox box;
    ScriptedDialogs ui;
    std::string message;
    std::string Path(const std::string& name) const { return box.root() + "/" + name; }
};

TEST_F(RecordWriter, RecordFileMatchesTheFixtureByteForByte) {
    RecordListSource rows(ExportedRecords());
    rows.Next();
    ASSERT_TRUE(WriteRecordFile(rows, Path("out.ntd"), message, FileKind::RecordFile, ui));
    EXPECT_EQ(ReadFile(Path("out.ntd")), ReadFile(Fixture("export_v3.ntd")));
    EXPECT_EQ(message, "导出完成！一共导出3个人的生日记录");
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_EQ(rows.Current(), ExportedRecords().front()); // back on the first row
}

TEST_F(RecordWriter, CsvMatchesTheFixtureByteForByte) {
    RecordListSource rows(ExportedRecords());
    ASSERT_TRUE(WriteRecordFile(rows, Path("out.csv"), message, FileKind::Csv, ui));
    EXPECT_EQ(ReadFile(Path("out.csv")), ReadFile(Fixture("export.csv")));
}

TEST_F(RecordWriter, NoRowsWriteOnlyTheVersionLine) {
    RecordListSource rows({});
    ASSERT_TRUE(WriteRecordFile(rows, Path("none.ntd"), message, FileKind::RecordFile, ui));
    EXPECT_EQ(ReadFile(Path("none.ntd")), ReadFile(Fixture("version_only.ntd")));
    EXPECT_EQ(message, "导出完成！一共导出0个人的生日记录");
}

TEST_F(RecordWriter, SingleRecordNamesThePerson) {
    const auto records = ExportedRecords();
    ASSERT_TRUE(WriteSingleRecordFile(records[0], Path("one.ntd"), message, ui));
    EXPECT_EQ(ReadFile(Path("one.ntd")), VersionLine() + FormatRecordLine(records[0], FileKind::RecordFile));
    EXPECT_EQ(message, "成功导出张三的生日记录");
}

TEST_F(RecordWriter, AFileThatCannotBeCreatedIsReported) {
    RecordListSource rows(ExportedRecords());
    const std::string path = Path("no/such/folder/x.ntd");
    EXPECT_FALSE(WriteRecordFile(rows, path, message, FileKind::RecordFile, ui));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"不好意思，创建文件“" + path + "”失败！"});
    EXPECT_EQ(message, ui.Texts().front());
}

TEST_F(RecordWriter, AFullDiskIsAFailedExport) {
    RecordListSource rows(ExportedRecords());
    EXPECT_FALSE(WriteRecordFile(rows, "/dev/full", message, FileKind::Csv, ui));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"导出过程中有异常，写入文件失败！"});
    EXPECT_EQ(message, texts::CreateFailed("/dev/full"));
}

} // namespace
} // namespace tessaly::interchange
