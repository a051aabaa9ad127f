/*
 * Tests for WriteRecordFile and WriteSingleRecordFile. Each writes into a fresh sandbox from a
 * RecordListSource and compares the file byte for byte with a fixture. They also check the
 * returned message and the dialog texts ScriptedDialogs records. The failure cases are a path
 * whose folders do not exist, a size limit hit mid-write, and a target that is a link or not a
 * regular file.
 */
#include "FileSizeLimit.h"
#include "InterchangeFixtures.h"
#include "InterchangeTexts.h"
#include "RecordFileWriter.h"
#include "RecordLine.h"
#include "Sandbox.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tessaly::interchange {
namespace {

using tessaly::test::ReadFile;
using test::ExportedRecords;
using test::Fixture;
namespace fs = std::filesystem;

class RecordWriter : public ::testing::Test {
protected:
    tessaly::test::Sandbox box;
    ScriptedDialogs ui;
    std::string message;
    std::string Path(const std::string& name) const { return box.root() + "/" + name; }
};

TEST_F(RecordWriter, RecordFileMatchesTheFixtureByteForByte) {
    RecordListSource rows(ExportedRecords());
    // The source is moved off its first row before writing, yet the file must match the fixture,
    // which has all three records, and the source must end back on its first row.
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

// An empty source yields the same bytes as version_only.ntd, and the message counts 0.
TEST_F(RecordWriter, NoRowsWriteOnlyTheVersionLine) {
    RecordListSource rows({});
    ASSERT_TRUE(WriteRecordFile(rows, Path("none.ntd"), message, FileKind::RecordFile, ui));
    EXPECT_EQ(ReadFile(Path("none.ntd")), ReadFile(Fixture("version_only.ntd")));
    EXPECT_EQ(message, "导出完成！一共导出0个人的生日记录");
}

TEST_F(RecordWriter, SingleRecordNamesThePerson) {
    const auto records = ExportedRecords();
    ASSERT_TRUE(WriteSingleRecordFile(records[0], Path("one.ntd"), message, ui));
    EXPECT_EQ(ReadFile(Path("one.ntd")),
              VersionLine() + FormatRecordLine(records[0], FileKind::RecordFile));
    EXPECT_EQ(message, "成功导出张三的生日记录");
}

// The folders do not exist, so exactly one dialog text is shown and the same text comes back in
// message.
TEST_F(RecordWriter, AFileThatCannotBeCreatedIsReported) {
    RecordListSource rows(ExportedRecords());
    const std::string path = Path("no/such/folder/x.ntd");
    EXPECT_FALSE(WriteRecordFile(rows, path, message, FileKind::RecordFile, ui));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"不好意思，创建文件“" + path + "”失败！"});
    EXPECT_EQ(message, ui.Texts().front());
}

// A full disk while an export replaces an earlier one: the earlier file stays whole and no part
// of the new one is left beside it.
TEST_F(RecordWriter, AFullDiskKeepsTheEarlierExport) {
    const std::string earlier = "an earlier export\r\n";
    tessaly::test::WriteFile(Path("out.csv"), earlier, 0640);
    RecordListSource rows(ExportedRecords());
    {
        // The 64-byte limit lasts only for this block, so the reads below are not limited.
        const tessaly::test::FileSizeLimit full(64);
        EXPECT_FALSE(WriteRecordFile(rows, Path("out.csv"), message, FileKind::Csv, ui));
    }
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"导出过程中有异常，写入文件失败！"});
    // The dialog shows the write-failure text, while message holds the CreateFailed text for the
    // path.
    EXPECT_EQ(message, texts::CreateFailed(Path("out.csv")));
    EXPECT_EQ(ReadFile(Path("out.csv")), earlier);
    // Any name starting with "out.csv" counts, so a leftover partial file beside the target would
    // be caught.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(box.root()))
        if (entry.path().filename().string().starts_with("out.csv"))
            names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.csv"});
}

// A complete export takes the place of the earlier one with its rights; a link keeps leading to
// the file that now holds the export; what is no regular file is never replaced.
TEST_F(RecordWriter, ReplacesTheEarlierExportOnlyWhenComplete) {
    tessaly::test::WriteFile(Path("out.csv"), "an earlier export", 0640);
    // Writing through link.csv must replace the contents of out.csv, leave the link a link and
    // keep the 0640 rights (owner read and write, group read).
    fs::create_symlink(Path("out.csv"), Path("link.csv"));
    RecordListSource rows(ExportedRecords());
    ASSERT_TRUE(WriteRecordFile(rows, Path("link.csv"), message, FileKind::Csv, ui));
    EXPECT_TRUE(fs::is_symlink(Path("link.csv")));
    EXPECT_EQ(ReadFile(Path("out.csv")), ReadFile(Fixture("export.csv")));
    EXPECT_EQ(fs::status(Path("out.csv")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // /dev/full is a character device; the write is refused with the CreateFailed text and the
    // device is left in place.
    EXPECT_FALSE(WriteRecordFile(rows, "/dev/full", message, FileKind::Csv, ui));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{texts::CreateFailed("/dev/full")});
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

} // namespace
} // namespace tessaly::interchange
