// Runs the real tessaly program: import, export and phones on a database file in a sandbox.
#include "InterchangeFixtures.h"
#include "RunCommand.h"
#include "Sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessaly::interchange::test::Fixture;
using tessaly::test::ReadFile;

// Each test gets its own sandbox; Run starts the built program with one argument string, and Path
// names a file under the sandbox root, so every file the tests write (all.csv, p, check.py) stays
// there.
class CliInterchange : public ::testing::Test {
protected:
    // No keyring answers here: the real user's keyring is never reached.
    CliInterchange() {
        // The session bus address points at a path inside the sandbox root.
        sandbox.SetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + sandbox.root() + "/no-bus");
    }

    tessaly::test::CommandOutcome Run(const std::string& args) {
        return tessaly::test::RunCommand(TESSALY_BIN, args);
    }
    std::string Path(const std::string& name) const { return sandbox.root() + "/" + name; }

    tessaly::test::Sandbox sandbox;
};

// The first import adds the three fixture records. Importing the same file again, even with
// replace, finds all three identical, so nothing is imported and their names are listed.
TEST_F(CliInterchange, ImportExportAndPhones) {
    const auto first = Run("import '" + Fixture("export_v3.ntd") + "'");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "哈哈哈，恭喜恭喜！导入成功！一共导入3个人的生日记录\n");

    const auto again = Run("import '" + Fixture("export_v3.ntd") + "' --on-conflict replace");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "哈哈哈！导入的记录已经存在并且都是相同的，所以一条都没有导入！\n"
                         "以下人员存在相同记录：\n张三\n李四\n王,五，€😀\n\n");

    const auto exported = Run("export '" + Path("all.csv") + "'");
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "导出完成！一共导出3个人的生日记录\n");
    // Only the first ten raw bytes of the default CSV are compared, as bytes and not as decoded
    // text.
    EXPECT_EQ(ReadFile(Path("all.csv")).substr(0, 10), "\xD5\xC5\xC8\xFD,1990-");

    const auto phones = Run("phones '" + Path("p") + "' --csv");
    EXPECT_EQ(phones.exitCode, 0) << phones.err;
    // Only two of the three fixture records have a first phone number, so the file has two lines,
    // each ending in a comma and CR LF. Further output may follow the count line.
    EXPECT_EQ(ReadFile(Path("p")), "13800138000,\r\n010-1234,\r\n");
    EXPECT_TRUE(phones.out.starts_with("导出完成！一共导出2个电话号码记录\n")) << phones.out;
}

// Conflicts (a stored person of the same name with other data) are skipped unless asked
// otherwise, and the import says how many were.
TEST_F(CliInterchange, ImportCountsTheConflictsItSkips) {
    // Two people with the fixture's names but another birth date make two conflicts, so the import
    // adds only the third record.
    for (const char* name : {"张三", "李四"})
        ASSERT_EQ(Run(std::string("add --name ") + name + " --gregorian 2000-1-1").exitCode, 0);

    const auto skipped = Run("import '" + Fixture("export_v3.ntd") + "'");
    EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
    EXPECT_EQ(skipped.out, "哈哈哈，恭喜恭喜！导入成功！一共导入1个人的生日记录\n"
                           "有2个同名但内容不同的记录被跳过（--on-conflict 可以选择添加或替换）\n");

    // With replace, the two conflicts count as imported, and the third record, now stored
    // unchanged, is listed as already present.
    const auto replaced = Run("import '" + Fixture("export_v3.ntd") + "' --on-conflict replace");
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(replaced.out, "哈哈哈，恭喜恭喜！导入成功！一共导入2个人的生日记录\n"
                            "以下人员存在相同记录：\n王,五，€😀\n\n");
}

// A phone's vCard file under any name is told by its content; the summary lists the people
// whose birthday has no year.
TEST_F(CliInterchange, ImportsVCardsToldByContent) {
    // The vCard is copied under a .txt name, so the import cannot tell its kind from the
    // extension.
    tessaly::test::WriteFile(Path("contacts.txt"),
                             ReadFile(Fixture("vcard/google_4.0_yearless.vcf")));
    const auto r = Run("import '" + Path("contacts.txt") + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "导入完成！新增1人，替换0人，跳过0人\n\n以下2人的生日没有出生年份，未导入（请补"
              "上出生年份后再导入）：\n吴九、郑十\n");
    const auto list = Run("list");
    EXPECT_NE(list.out.find("Anna Li"), std::string::npos) << list.out;
}

// The standard CSV as Python's csv module, an independent reader, sees it: the header, and every
// column of every record, commas, quotes and line breaks kept.
TEST_F(CliInterchange, StandardCsvReadsInPython) {
    ASSERT_EQ(Run("import '" + Fixture("export_v3.ntd") + "'").exitCode, 0);
    const auto exported = Run("export '" + Path("all.csv") + "' --csv-standard");
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // The standard CSV starts with a UTF-8 byte order mark, which the script's utf-8-sig encoding
    // removes.
    EXPECT_EQ(ReadFile(Path("all.csv")).substr(0, 3), "\xEF\xBB\xBF");
    // The script prints only mismatched rows and then the row count. The test expects just "4\n",
    // so any mismatch fails it, and the count catches extra or missing rows that zip would ignore.
    // The expected rows show a leap month written as a plain month plus a yes/no column, and an
    // empty points field written as 0.
    const std::string script = R"py(
import csv, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    rows = list(csv.reader(f))
expected = [
    ['姓名', '历法', '出生年', '出生月', '出生日', '闰月', '电话1', '电话2', '电子邮件', '性别',
     '备注', '卡号', '积分'],
    ['张三', '公历', '1990', '5', '3', '否', '13800138000', '', 'zs@example.com', '男',
     '第一行\r\n第二行 a\\b', 'C001', '120'],
    ['李四', '农历', '1985', '4', '12', '是', '', '', '', '女', '', '', '0'],
    ['王,五，€😀', '公历', '2001', '11', '30', '否', '010-1234', '1,2', '', '', 'C:\\new\r\nx\r\ny',
     '', '0'],
]
for got, want in zip(rows, expected):
    if got != want:
        print('got ', got)
        print('want', want)
print(len(rows))
)py";
    tessaly::test::WriteFile(Path("check.py"), script);
    const auto py = tessaly::test::RunCommand("python3", "'" + Path("check.py") + "' '" +
                                                             Path("all.csv") + "'");
    EXPECT_EQ(py.exitCode, 0) << py.err;
    EXPECT_EQ(py.out, "4\n");

    // And back: an empty database gets the same records from it.
    const auto before = Run("list --json");
    // This assumes the fresh database gave the three imported records ids 1 to 3.
    ASSERT_EQ(Run("delete 1").exitCode, 0);
    ASSERT_EQ(Run("delete 2").exitCode, 0);
    ASSERT_EQ(Run("delete 3").exitCode, 0);
    const auto back = Run("import '" + Path("all.csv") + "'");
    EXPECT_EQ(back.out, "导入完成！新增3人，替换0人，跳过0人\n");
    const auto after = Run("list --json");
    // Each "IID" key and its value are erased up to the next comma, because re-imported records
    // get new ids.
    auto withoutIds = [](std::string json) {
        for (std::size_t at = json.find("\"IID\""); at != std::string::npos;
             at = json.find("\"IID\"", at + 1))
            json.erase(at, json.find(',', at) - at);
        return json;
    };
    EXPECT_EQ(withoutIds(after.out), withoutIds(before.out));
}

// Every failure must exit with code 2, print its message with the "tessaly: " prefix on stderr and
// print nothing on stdout. A bad --on-conflict value is reported even though x.ntd does not exist.
TEST_F(CliInterchange, FailuresExitWithTheMessage) {
    const struct {
        std::string args;
        std::string err;
    } cases[] = {
        {"import '" + Fixture("v4_too_new.ntd") + "'",
         "tessaly: "
         "不好意思啊，你的文件版本太高，\n看来你需要跟某某人联系，弄个新版本程序来处理！\n"},
        {"import '" + Path("none.ntd") + "'",
         "tessaly: 要导入的文件不存在: " + Path("none.ntd") + "\n"},
        {"import x.ntd --on-conflict maybe", "tessaly: --on-conflict 不认识: maybe\n"},
        {"export '" + Path("no/such/x.ntd") + "'",
         "tessaly: 不好意思，创建文件“" + Path("no/such/x.ntd") + "”失败！\n"},
        {"phones", "tessaly: 缺少文件名\n"},
        {"phones x --csv-standard", "tessaly: 未知选项: --csv-standard\n"},
        {"export x --csv --csv-standard", "tessaly: --csv 和 --csv-standard 只能选一个\n"},
    };
    for (const auto& c : cases) {
        const auto r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

} // namespace
