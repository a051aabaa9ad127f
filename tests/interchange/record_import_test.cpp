/*
 * Tests ReadRecordFile importing record files and CSV into the BirthDay table, and the whole-table
 * exports. Import loads a database in SetUp. Stored reads the table back in IID order through
 * QueryRowSource, WriteFileOf builds input files with WriteRecordFile, and Run clears the scripted
 * dialogs and counts refresh callbacks. Conflict stores 张三 and 李四 first so that incoming records
 * with the same names ask the duplicate question, whose answers come from the ScriptedDialogs
 * queue in the order the questions arrive. Other tests check progress reports, failed writes and
 * the rights repair, bad files, the page cache after an export, and how many statements an import
 * compiles.
 */
#include "InterchangeFixtures.h"
#include "QueryRowSource.h"
#include "RecordFileWriter.h"
#include "RecordImport.h"
#include "StoreFixture.h"
#include "TableExport.h"
#include "WorkQuery.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <functional>
#include <utility>

namespace tessaly::interchange {
namespace {

using test::ExportedRecords;
using test::Fixture;
using test::MakeRecord;
using End = ImportResult::End;
using store::TPersonInfoRecord;

class Import : public tessaly::test::StoreFixture {
protected:
    // A database that fails to load stops the test before any import runs.
    void SetUp() override { ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), "")); }

    std::string Path(const std::string& name) const { return sandbox.root() + "/" + name; }

    // Ordering by IID keeps the comparison with expected vectors independent of the table's scan
    // order.
    std::vector<TPersonInfoRecord> Stored() {
        store::WorkQuery work(Dm());
        EXPECT_TRUE(work.Run("SELECT * FROM BirthDay ORDER BY IID"));
        QueryRowSource rows(Dm(), work.query());
        std::vector<TPersonInfoRecord> all;
        for (rows.First(); !rows.Eof(); rows.Next())
            all.push_back(rows.Current());
        return all;
    }

    // FileKindOf(name) chooses the format from the file name, as the ".csv" and ".ntd" uses below
    // show. A failed write fails the test but still returns the path.
    std::string WriteFileOf(const std::string& name,
                            const std::vector<TPersonInfoRecord>& records) {
        RecordListSource rows(records);
        std::string message;
        EXPECT_TRUE(WriteRecordFile(rows, Path(name), message, FileKindOf(name), ui));
        return Path(name);
    }

    // Clearing ui first makes Texts() hold only this run's dialogs, and each refresh the import
    // asks for bumps refreshes.
    ImportResult Run(const std::string& path) {
        ui.Clear();
        return ReadRecordFile(Dm(), path, ui, [this] { ++refreshes; });
    }

    int refreshes = 0;
};

TEST_F(Import, StoresEveryRecordAndExportsTheSameTexts) {
    for (const char* name : {"export_v3.ntd", "export.csv"}) {
        SCOPED_TRACE(name);
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        refreshes = 0;
        const ImportResult result = Run(Fixture(name));
        EXPECT_EQ(result.end, End::Finished);
        EXPECT_EQ(result.stored, 3);
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{"哈哈哈，恭喜恭喜！导入成功！一共导入3个人的生日记录"});
        // A whole import triggers exactly one refresh, not one per record.
        EXPECT_EQ(refreshes, 1);
        auto expected = test::ExportedRecordsReadBack(FileKindOf(name));
        // 李四's record carries no points in the file but is stored with "0".
        expected[1].accountvalue = "0"; // stored points of a record without any
        EXPECT_EQ(Stored(), expected);

        // Out again and into a fresh table: the same texts and the same bytes.
        std::string message;
        long long rows = 0;
        const std::string again =
            Path(std::string("again.") + (FileKindOf(name) == FileKind::Csv ? "csv" : "ntd"));
        // Export, reimport into an empty table, then export again. Equal bytes show that one round
        // trip neither changes the stored records nor the file.
        ASSERT_TRUE(ExportAllRecords(Dm(), again, FileKindOf(name), message, rows));
        EXPECT_EQ(rows, 3);
        EXPECT_EQ(message, "导出完成！一共导出3个人的生日记录");
        const std::string firstBytes = tessaly::test::ReadFile(again);
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        Run(again);
        EXPECT_EQ(Stored(), expected);
        ASSERT_TRUE(ExportAllRecords(Dm(), again, FileKindOf(name), message, rows));
        EXPECT_EQ(tessaly::test::ReadFile(again), firstBytes);
    }
}

// The second import of the same 40 records stores none. The message names the first 10, then a row
// of 22 dots and the total 40.
TEST_F(Import, ReimportStoresNothingAndListsTheIdenticalNames) {
    std::vector<TPersonInfoRecord> many;
    for (int i = 1; i <= 40; ++i)
        many.push_back(MakeRecord("人" + std::to_string(i), "1990", "1", "1", true));
    // Only the first record has explicit "0" points; the others have none and are stored as "0",
    // so both kinds compare as identical.
    many[0].accountvalue = "0";
    const std::string file = WriteFileOf("many.ntd", many);
    Run(file);
    // Records without points were stored with 0 points and still count as the same.
    const ImportResult result = Run(file);
    EXPECT_EQ(result.stored, 0);
    std::string list = "以下人员存在相同记录：\r";
    for (int i = 1; i <= 10; ++i)
        list += "人" + std::to_string(i) + "\r";
    list += std::string(22, '.') + "等40人";
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "哈哈哈！导入的记录已经存在并且都是相同的，所以一条都没有导入！", list}));
    EXPECT_EQ(Stored().size(), 40u);
}

// The second copy meets the first one stored earlier in the same run. Being identical, it is
// listed instead of asked about.
TEST_F(Import, ANameTwiceInOneFileMeetsItsFirstRecord) {
    TPersonInfoRecord twin = MakeRecord("甲", "1990", "1", "1", true);
    twin.accountvalue = "5";
    const ImportResult result = Run(WriteFileOf("twins.ntd", {twin, twin}));
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"哈哈哈，恭喜恭喜！导入成功！一共导入1个人的生日记录",
                                        "以下人员存在相同记录：\r甲\r"}));
}

// The progress shown is the bytes of the records read so far: it grows with each record, not in
// steps of the reader's buffer, and reaches the file's size with the last one.
TEST_F(Import, ProgressCountsTheBytesOfTheRecordsRead) {
    std::vector<TPersonInfoRecord> people;
    for (int i = 0; i < 3; ++i)
        people.push_back(MakeRecord("人" + std::to_string(i), "1990", "1", "1", true));
    const std::string path = WriteFileOf("three.ntd", people);
    const std::string bytes = tessaly::test::ReadFile(path);
    using Report = std::pair<std::uint64_t, std::uint64_t>;
    // The search starts after the first LF, skipping the version line. Each expected report is the
    // offset just past a record's LF, paired with the file size, so the last one equals the size.
    std::vector<Report> expected; // after each record line; the version line comes first
    for (std::size_t lf = bytes.find('\n', bytes.find('\n') + 1); lf != std::string::npos;
         lf = bytes.find('\n', lf + 1))
        expected.emplace_back(lf + 1, bytes.size());
    ASSERT_EQ(expected.size(), 3u);
    std::vector<Report> reports;
    const ImportResult result =
        ReadRecordFile(Dm(), path, ui, {}, [&](std::uint64_t done, std::uint64_t total) {
            reports.emplace_back(done, total);
            // Returning true lets the import continue after each report.
            return true;
        });
    EXPECT_EQ(result.stored, 3);
    EXPECT_EQ(reports, expected);
}

// The stored 张三 and 李四 meet incoming records of the same names with other phone numbers.
class Conflict : public Import {
protected:
    void SetUp() override {
        Import::SetUp();
        StoreExisting();
    }
    // Runs again for each case after the table is cleared. It imports the two stored records, then
    // builds incoming copies of both with phone 222 and note 新, plus a new 王五.
    void StoreExisting() {
        TPersonInfoRecord zhang = MakeRecord("张三", "1990", "5", "3", true, "旧");
        zhang.TelNum1 = "111";
        TPersonInfoRecord li = MakeRecord("李四", "1985", "-4", "12", false, "旧");
        Run(WriteFileOf("stored.ntd", {zhang, li}));
        incoming = {zhang, li, MakeRecord("王五", "2001", "1", "1", true)};
        for (auto& r : incoming) {
            r.TelNum1 = "222";
            r.FCaption = "新";
            r.accountvalue = "0"; // as stored, so that only the phone differs
        }
        file = WriteFileOf("incoming.ntd", incoming);
    }
    std::vector<TPersonInfoRecord> incoming;
    std::string file;
};

TEST_F(Conflict, EachAnswerDoesWhatItSays) {
    const std::string question = "的记录已经存在，需要替换当前记录吗？";
    const struct {
        TReplaceAction answer;
        long long stored;
        std::vector<std::string> notesAndPhones; // of the rows named 张三
    } cases[] = {
        {raAdd, 3, {"旧111", "新222"}},
        {raReplace, 3, {"新222"}},
        {raReplaceAppendNote, 3, {"旧\n新222"}},
        {raSkip, 1, {"旧111"}},
    };
    // One answer is queued per conflicting name, and each case gives the same answer to both.
    // raAdd keeps the old 张三 and adds the new one, raReplace overwrites it, and
    // raReplaceAppendNote joins the old and new notes with "\n" and takes the new phone. raSkip
    // stores only 王五, so stored is 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        StoreExisting();
        ui.Clear();
        ui.AnswerReplace(c.answer).AnswerReplace(c.answer);
        refreshes = 0;
        const ImportResult result = ReadRecordFile(Dm(), file, ui, [this] { ++refreshes; });
        EXPECT_EQ(result.end, End::Finished);
        EXPECT_EQ(result.stored, c.stored);
        EXPECT_EQ(ui.Texts(),
                  (std::vector<std::string>{"张三" + question, "李四" + question,
                                            "哈哈哈，恭喜恭喜！导入成功！一共导入" +
                                                std::to_string(c.stored) + "个人的生日记录"}));
        std::vector<std::string> zhang;
        for (const auto& r : Stored())
            if (r.FName == "张三") zhang.push_back(r.FCaption + r.TelNum1);
        EXPECT_EQ(zhang, c.notesAndPhones);
    }
}

TEST_F(Conflict, ApplyToAllAsksOnceAndANewImportAsksAgain) {
    ui.Clear();
    // With apply-to-all, only 张三 is asked and the answer also covers 李四, so Texts() holds just
    // that question and the summary.
    ui.AnswerReplace(raReplace, true);
    EXPECT_EQ(ReadRecordFile(Dm(), file, ui).stored, 3);
    EXPECT_EQ(ui.Texts().size(), 2u);
    for (const auto& r : Stored())
        EXPECT_EQ(r.TelNum1, "222") << r.FName;

    incoming[0].TelNum1 = incoming[1].TelNum1 = "333";
    const std::string next = WriteFileOf("next.ntd", incoming);
    ui.Clear();
    // The next import asks about both names again, so apply-to-all does not carry over. 王五, now
    // identical to the stored row, is listed.
    ui.AnswerReplace(raSkip).AnswerReplace(raSkip);
    EXPECT_EQ(ReadRecordFile(Dm(), next, ui).stored, 0);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"张三的记录已经存在，需要替换当前记录吗？",
                                        "李四的记录已经存在，需要替换当前记录吗？",
                                        "啊！一条都没有导入！", "以下人员存在相同记录：\r王五\r"}));
}

TEST_F(Conflict, CancelStopsAtOnceAndKeepsWhatWasStored) {
    // Moving 王五 first means it is stored before the question that cancels. The result is Stopped
    // with 1 stored, and the file then holds 3 rows: the two earlier ones plus 王五.
    std::rotate(incoming.begin(), incoming.begin() + 2, incoming.end()); // 王五 first
    const std::string cancelled = WriteFileOf("cancel.ntd", incoming);
    ui.Clear();
    ui.AnswerReplace(raCancelImport, true);
    const ImportResult result = ReadRecordFile(Dm(), cancelled, ui);
    EXPECT_EQ(result.end, End::Stopped);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"张三的记录已经存在，需要替换当前记录吗？",
                                        "哈哈哈，恭喜恭喜！导入成功！一共导入1个人的生日记录"}));
    EXPECT_EQ(tessaly::test::QueryText(DbPath(), "", "SELECT COUNT(*) FROM BirthDay"), "3");
}

// Runs an action when the first duplicate question comes, then answers it from the queue.
class DialogsWithAction : public ScriptedDialogs {
public:
    std::function<void()> atFirstQuestion;
    TReplaceAction AskReplaceRecord(const TPersonInfoRecord& stored,
                                    const TPersonInfoRecord& incoming, bool& applyToAll) override {
        // exchange clears the action before calling it, so it runs at the first question only.
        if (atFirstQuestion) std::exchange(atFirstQuestion, nullptr)();
        return ScriptedDialogs::AskReplaceRecord(stored, incoming, applyToAll);
    }
};

// A write refused in the middle of an import repairs the rights, which closes and reopens the
// database: what the run stored before stays in the file.
TEST_F(Conflict, ARightsRepairInTheMiddleKeepsWhatWasStoredBefore) {
    std::rotate(incoming.begin(), incoming.begin() + 2, incoming.end()); // 王五 first
    DialogsWithAction dialogs;
    dialogs.atFirstQuestion = [this] {
        // From here writes fail, so replacing 张三 fails and leads to the rights repair.
        Dm().TotalADOConnection.Database().Exec("PRAGMA query_only=1");
    };
    // The answers are used in order: replace 张三, Yes to go on after the failed write, skip 李四. 王五,
    // stored before the question, remains, and 张三 keeps phone 111.
    dialogs.AnswerReplace(raReplace).Answer(DialogButton::Yes).AnswerReplace(raSkip);
    const ImportResult result = ReadRecordFile(Dm(), WriteFileOf("middle.ntd", incoming), dialogs);
    EXPECT_EQ(result.end, End::Finished);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(dialogs.Texts(),
              (std::vector<std::string>{"张三的记录已经存在，需要替换当前记录吗？",
                                        "导入张三的记录失败，继续导入其它生日记录吗?",
                                        "李四的记录已经存在，需要替换当前记录吗？",
                                        "哈哈哈，恭喜恭喜！导入成功！一共导入1个人的生日记录"}));
    EXPECT_EQ(
        tessaly::test::QueryText(DbPath(), "", "SELECT group_concat(FName||TelNum1) FROM BirthDay"),
        "张三111,李四,王五222");
}

TEST_F(Import, ARecordThatCannotBeStoredAsksWhetherToGoOn) {
    // The busy tag refuses the work query. The first record's failure is answered Yes and the
    // second's No, so the run ends Stopped with nothing stored.
    Dm().TempADOQuery.Tag = store::kTempQueryBusy; // every statement of the work query is refused
    ui.Clear();
    ui.Answer(DialogButton::Yes).Answer(DialogButton::No);
    const ImportResult result = ReadRecordFile(Dm(), Fixture("export_v3.ntd"), ui);
    // The tag is reset before the checks so later use of the query is not refused.
    Dm().TempADOQuery.Tag = store::kTempQueryFree;
    EXPECT_EQ(result.end, End::Stopped);
    const std::string busy = "Share DB Control没有解锁！";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              busy, busy, busy, "导入张三的记录失败，继续导入其它生日记录吗?", busy,
                              busy, "导入李四的记录失败，继续导入其它生日记录吗?",
                              "哈哈哈！导入的记录已经存在并且都是相同的，所以一条都没有导入！"}));
}

// Only 张三's write fails. After the repair reopens the database, the other two records are stored.
TEST_F(Import, AFileThatRefusesWritesRepairsItsRightsAndAsksWhetherToGoOn) {
    // The file takes no write until the rights repair has reopened it.
    Dm().TotalADOConnection.Database().Exec("PRAGMA query_only=1");
    ui.Clear();
    ui.Answer(DialogButton::Yes);
    const ImportResult result = ReadRecordFile(Dm(), Fixture("export_v3.ntd"), ui);
    EXPECT_EQ(result.end, End::Finished);
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"导入张三的记录失败，继续导入其它生日记录吗?",
                                        "哈哈哈，恭喜恭喜！导入成功！一共导入2个人的生日记录"}));
    EXPECT_EQ(tessaly::test::QueryText(DbPath(), "", "SELECT group_concat(FName) FROM BirthDay"),
              "李四,王,五，€😀");
}

TEST_F(Import, ANameInOtherAsciiLettersCaseMeetsTheStoredRecord) {
    Run(WriteFileOf("tom.ntd", {MakeRecord("Tom", "1990", "1", "1", true)}));
    ui.Clear();
    // An ASCII case match with "TOM" asks about the stored "Tom". Replacing keeps the name Tom and
    // takes year 1991 from the incoming record.
    ui.AnswerReplace(raReplace);
    const ImportResult result = ReadRecordFile(
        Dm(), WriteFileOf("TOM.ntd", {MakeRecord("TOM", "1991", "2", "2", true)}), ui);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"Tom的记录已经存在，需要替换当前记录吗？",
                                        "哈哈哈，恭喜恭喜！导入成功！一共导入1个人的生日记录"}));
    EXPECT_EQ(
        tessaly::test::QueryText(DbPath(), "", "SELECT group_concat(FName||BYear) FROM BirthDay"),
        "Tom1991");
}

// Every file is refused, and records stored before the bad line stay: 1 for each of the first
// three fixtures. In the quoted error line, bytes that cannot be shown appear as the replacement
// character.
TEST_F(Import, BadFilesAreReportedAndKeepWhatWasStoredBefore) {
    std::filesystem::create_directories(Path("folder.ntd"));
    const std::string badLine = "导入失败，可能是数据格式不对！\r错误行:\"";
    const std::string tail = "\"\r如果你觉得数据比较重要，可以直接跟软件开发者联系！";
    const struct {
        std::string file;
        long long stored;
        std::string message;
    } cases[] = {
        {Fixture("bad_month.ntd"), 1,
         badLine +
             "坏月\xEF\xBF\xBD"
             "1990\xEF\xBF\xBD"
             "five\xEF\xBF\xBD"
             "3\xEF\xBF\xBD\xEF\xBF\xBDTrue\xEF\xBF\xBD" +
             tail},
        {Fixture("truncated.ntd"), 1,
         badLine +
             "半行\xEF\xBF\xBD"
             "1990\xEF\xBF\xBD"
             "5" +
             tail},
        {Fixture("bad_gbk.ntd"), 1,
         badLine +
             "\xEF\xBF\xBD bad\xEF\xBF\xBD"
             "1990\xEF\xBF\xBD"
             "5\xEF\xBF\xBD"
             "3\xEF\xBF\xBD\xEF\xBF\xBDTrue\xEF\xBF\xBD" +
             tail},
        {Fixture("v4_too_new.ntd"), 0,
         "不好意思啊，你的文件版本太高，\r看来你需要跟某某人联系，弄个新版本程序来处理！"},
        {Path("missing.ntd"), 0, "文件不存在!"},
        {Path("folder.ntd"), 0, "不好意思，读取文件“" + Path("folder.ntd") + "”失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        const ImportResult result = Run(c.file);
        EXPECT_EQ(result.end, End::Refused);
        EXPECT_EQ(result.stored, c.stored);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
        // What was stored before the bad line is in the file, seen from another connection.
        EXPECT_EQ(tessaly::test::QueryText(DbPath(), "", "SELECT COUNT(*) FROM BirthDay"),
                  std::to_string(c.stored));
    }
}

TEST_F(Import, ABinaryFileShowsAReadableLine) {
    Run(Fixture("binary.ntd"));
    ASSERT_EQ(ui.Texts().size(), 1u);
    const std::string text = ui.Texts().front();
    // A binary line is shown with replacement characters and without any NUL byte, which would cut
    // the dialog text short.
    EXPECT_TRUE(text.starts_with("导入失败，可能是数据格式不对！\r错误行:\"\xEF\xBF\xBD")) << text;
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

TEST_F(Import, EmptyFilesImportNothing) {
    for (const char* name : {"version_only.ntd", "empty.ntd"}) {
        Run(Fixture(name));
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{
                      "哈哈哈！导入的记录已经存在并且都是相同的，所以一条都没有导入！"})
            << name;
    }
}

// An export reads each page once: they do not stay in the connection's page cache (which grew
// the command by the file's size), and the cache has its own size again afterwards.
TEST_F(Import, ExportOfTheWholeTableKeepsNoPagesCached) {
    std::vector<TPersonInfoRecord> many;
    for (int i = 0; i < 40000; ++i)
        many.push_back(
            MakeRecord("人" + std::to_string(i), "1990", "1", "1", true, std::string(100, 'x')));
    ASSERT_EQ(Run(WriteFileOf("many.ntd", many)).stored, 40000);
    // 40000 records with 100-character notes make the file larger than 5 MiB. Reopening with
    // ListLoad::Skip keeps the list from reading pages before the measurement.
    ASSERT_GT(std::filesystem::file_size(DbPath()), 5u << 20);
    Dm().TotalADOConnection.Close();
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), "", store::TDM1::ListLoad::Skip));
    store::SqlDatabase& db = Dm().TotalADOConnection.Database();
    const auto cacheSize = [&db] {
        store::SqlStatement size = db.Prepare("PRAGMA cache_size");
        EXPECT_TRUE(size.Step());
        return size.Column(0);
    };
    const store::SqlValue sizeBefore = cacheSize();
    for (const FileKind kind : {FileKind::RecordFile, FileKind::Csv}) {
        std::string message;
        long long rows = 0;
        ASSERT_TRUE(ExportAllRecords(Dm(), Path("all.out"), kind, message, rows));
        EXPECT_EQ(rows, 40000);
        int used = 0, highest = 0;
        ASSERT_EQ(sqlite3_db_status(db.Handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0),
                  SQLITE_OK);
        EXPECT_LT(used, 4 << 20);
        EXPECT_EQ(cacheSize(), sizeBefore);
    }
}

TEST_F(Import, PhoneListOfTheWholeTable) {
    Run(Fixture("export_v3.ntd"));
    std::string message;
    long long rows = 0;
    ASSERT_TRUE(ExportAllPhones(Dm(), Path("p.txt"), FileKind::RecordFile, message, rows));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(tessaly::test::ReadFile(Path("p.txt")), "13800138000\r\n010-1234\r\n");
    EXPECT_EQ(message, "导出完成！一共导出2个电话号码记录\r且有些电话号码可能不是手机号码，例如：王"
                       ",五，€😀:010-1234\r另外，有部分人员没有电话号码");
}

TEST_F(Import, ExportOfTheListShowsItsFirstRowAgain) {
    Run(Fixture("export_v3.ntd"));
    store::Query& list = Dm().BtdNtyADOQuery;
    // The list is moved off its first row, so the export must bring it back.
    list.Open();
    list.Next();
    int scrolls = 0;
    Dm().AfterScrollHook = [&](store::Query&) { ++scrolls; };
    {
        QueryRowSource rows(Dm(), list);
        std::string message;
        ASSERT_TRUE(WriteRecordFile(rows, Path("shown.ntd"), message, FileKind::RecordFile, ui));
        // No scroll is reported while the source reads rows. Once the source is destroyed, a
        // single scroll leaves the list at row 0, and the hook is still installed.
        EXPECT_EQ(scrolls, 0); // the panel does not follow the export row by row
    }
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(list.RecNo(), 0);
    ASSERT_TRUE(Dm().AfterScrollHook);
    // The file is one byte longer than the fixture because 李四's points are written as "0".
    EXPECT_EQ(tessaly::test::ReadFile(Path("shown.ntd")).size(),
              tessaly::test::ReadFile(Fixture("export_v3.ntd")).size() + 1); // 李四's points: "0"
}

// Every record of an import runs the same few statements; compiling them again per record made a
// large import slow. New records and records already stored (each one looked up) both count.
TEST_F(Import, CompilesTheSameStatementsWhateverTheRecordCount) {
    struct Counts {
        std::uint64_t fresh;
        std::uint64_t again;
    };
    // Each count uses a freshly loaded connection. It records statements compiled by a first
    // import of count new records, and by a second import that looks up every already-stored
    // record.
    const auto importOf = [this](int count) {
        // A fresh connection, which has compiled nothing yet.
        Dm().TotalADOConnection.Close();
        EXPECT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        std::vector<TPersonInfoRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back(MakeRecord("人" + std::to_string(i), "1990", "3", "7", true));
        const std::string path = WriteFileOf("many" + std::to_string(count) + ".ntd", records);
        const auto before = store::SqlDatabase::PrepareCount();
        EXPECT_EQ(Run(path).stored, count);
        const auto afterFresh = store::SqlDatabase::PrepareCount();
        EXPECT_EQ(Run(path).stored, 0);
        return Counts{afterFresh - before, store::SqlDatabase::PrepareCount() - afterFresh};
    };
    const Counts few = importOf(10);
    const Counts many = importOf(200);
    // Equal counts for 10 and 200 records show that statements are compiled once per import, not
    // once per record.
    EXPECT_EQ(few.fresh, many.fresh);
    EXPECT_EQ(few.again, many.again);
    EXPECT_LT(many.fresh, 10u);
}

} // namespace
} // namespace tessaly::interchange
