// The export, import and mail commands of the list over a real database with a scripted user:
// proposed names, extension rules, the overwrite question, which rows each command writes, and
// cancelling long work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "ContactFileCommands.h"
#include "InterchangeFixtures.h"
#include "RecordFileCommands.h"
#include "RecordFileParser.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

using interchange::test::MakeRecord;

// The proposed names depend only on the moment passed in. Record and shown-row names add hour and
// minute after an underscore, while CSV names carry only the date. The recent flag swaps the
// wording, and for shown rows it also drops the time. Only the phone-list name pads month and day
// to two digits.
TEST(ProposedNames, CarryTheDateWithoutLeadingZeros) {
    const Moment now{2026, 3, 5, 9, 7};
    EXPECT_EQ(ProposedAllRecordsName(now), "2026-3-5_9-7所有生日记录");
    EXPECT_EQ(ProposedCsvName(now, false), "2026-3-5所有生日记录.csv");
    EXPECT_EQ(ProposedCsvName(now, true), "2026-3-5最近生日记录.csv");
    EXPECT_EQ(ProposedShownRowsName(now, false), "2026-3-5_9-7搜索结果生日记录");
    EXPECT_EQ(ProposedShownRowsName(now, true), "2026-3-5最近生日记录");
    EXPECT_EQ(ProposedPhoneListName(now), "2026-03-05-所有电话号码导出");
}

// Each test starts from three stored records and a context with a fixed moment, so every proposed
// name can be compared exactly; all dialogs are answered from the script queued on `ui`.
class Commands : public test::StoreFixture {
protected:
    void SetUp() override {
        // The first load opens the database with an empty key so the inserts have a table; the
        // reload after them lets the list query hold the three rows that later tests narrow, sort
        // and locate in.
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        // The second record's month is written as "-4"; the standard CSV test expects that person
        // on the lunar calendar with month 4.
        for (auto r : {MakeRecord("张三", "1990", "5", "3", true),
                       MakeRecord("李四", "1985", "-4", "12", false),
                       MakeRecord("王五", "2001", "11", "30", true)}) {
            // Every record gets a phone number so the phone-list export has rows to write.
            r.TelNum1 = "1380000000" + std::to_string(r.FName.size());
            ASSERT_TRUE(Dm().InsertPersonRecord(r));
        }
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        // The sandbox root is the folder the dialogs propose, and the fixed moment drives the
        // proposed names. Tests fill the empty trailing hooks (progress callbacks, list refresh)
        // as they need them.
        context = std::make_unique<CommandContext>(CommandContext{
            Dm(), *settings, ui, sandbox.root(), false, Moment{2026, 3, 5, 9, 7}, {}, {}, {}});
    }
    std::string Path(const std::string& name) const { return sandbox.root() + "/" + name; }

    // The names in a record file or CSV file, in file order.
    static std::vector<std::string> NamesIn(const std::string& path) {
        // The deleter closes the file on every return path, including the early one.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
        // A missing file fails the test but returns an empty list, so the caller's comparison
        // fails instead of reading a null handle.
        EXPECT_NE(file, nullptr) << path;
        if (!file) return {};
        // The parser's format is chosen from the path, so the same helper reads both the record
        // files and the CSV files.
        interchange::RecordFileParser parser(file.get(), interchange::FileKindOf(path));
        std::vector<std::string> names;
        store::TPersonInfoRecord r;
        // Reading stops at the first step that is not a record, so only complete records are
        // counted.
        while (parser.Next(r) == interchange::RecordFileParser::Step::Record)
            names.push_back(r.FName);
        return names;
    }
    // Narrows the list as the search bar does.
    void ShowOnly(const std::string& sql) {
        // This is the query behind the list; closing it, changing its SQL and reopening it gives
        // the shown-row commands a narrowed set while the table keeps all three rows.
        store::Query& list = Dm().BtdNtyADOQuery;
        list.Close();
        list.SetSQL(sql);
        list.Open();
    }

    std::unique_ptr<CommandContext> context;
};

// The extension is added only when the typed name lacks it. The check ignores case ("backup.NTD"
// is kept) and looks only at the last extension, so "b.ntd.txt" becomes "b.ntd.txt.ntd".
TEST_F(Commands, ExportAllProposesItsNameAndAddsTheExtension) {
    struct Case {
        std::string typed;
        int filter;
        std::string written;
    };
    const Case cases[] = {{"backup", 1, "backup.ntd"},
                          {"backup.NTD", 1, "backup.NTD"},
                          {"b.ntd.txt", 1, "b.ntd.txt.ntd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.Clear();
        ui.AnswerFile(Path(c.typed), c.filter);
        ExportAllRecordsCommand(*context);
        // Two dialogs: the save request and the completion message; no overwrite question, because
        // no file of that name exists yet.
        ASSERT_EQ(ui.Log().size(), 2u);
        const FileDialogRequest& request = *ui.Log()[0].request;
        EXPECT_EQ(request.mode, FileDialogRequest::Mode::Save);
        EXPECT_EQ(request.initialName, "2026-3-5_9-7所有生日记录");
        EXPECT_EQ(request.initialDir, sandbox.root());
        EXPECT_EQ(request.filterIndex, 1);
        EXPECT_EQ(ui.Texts()[1], "导出完成！一共导出3个人的生日记录");
        EXPECT_EQ(NamesIn(Path(c.written)).size(), 3u);
    }
    // A fresh settings object loaded from the registry sees the count, so the export stores it and
    // does not only change the live settings.
    TAppSettings stored(kSettingsKey, *registry, secrets);
    stored.Load();
    EXPECT_EQ(stored.lastsaverecordcount, 3);
}

// CSV is refused either way: by choosing filter 2, or by typing a ".CSV" name under the record
// filter.
TEST_F(Commands, ExportAllRefusesCsv) {
    for (const auto& [typed, filter] : {std::pair{"list", 2}, std::pair{"list.CSV", 1}}) {
        ui.Clear();
        ui.AnswerFile(Path(typed), filter);
        ExportAllRecordsCommand(*context);
        EXPECT_EQ(ui.Texts().back(), "导出为EXCEL文件功能暂时未开放，若有需要，请“点击服务支持”"
                                     "登录软件网站咨询！");
    }
    // Neither name the typed entries could lead to exists, and the saved-record count is
    // untouched.
    EXPECT_FALSE(test::Exists(Path("list.ntd")));
    EXPECT_FALSE(test::Exists(Path("list.CSV")));
    EXPECT_EQ(settings->lastsaverecordcount, 0);
}

// The extension is added before the existence check, so typing "old" finds "old.ntd" and asks;
// answering No leaves its contents as they were.
TEST_F(Commands, OverwriteIsAskedAndNoKeepsTheFile) {
    test::WriteFile(Path("old.ntd"), "keep");
    ui.AnswerFile(Path("old"), 1).Answer(DialogButton::No);
    ExportAllRecordsCommand(*context);
    EXPECT_EQ(ui.Texts().back(), "你要指定的文件已经存在，可能包含有以前的记录，要覆盖它吗？");
    EXPECT_EQ(test::ReadFile(Path("old.ntd")), "keep");

    ui.Clear();
    // Yes replaces the old contents with the three records.
    ui.AnswerFile(Path("old.ntd"), 1).Answer(DialogButton::Yes);
    ExportAllRecordsCommand(*context);
    EXPECT_EQ(NamesIn(Path("old.ntd")).size(), 3u);
    // The command asks itself; the file dialog must not ask a second time.
    EXPECT_FALSE(ui.Log()[0].request->confirmOverwrite);
    // No question when nothing is there.
    ui.Clear();
    ui.AnswerFile(Path("new.ntd"), 1);
    ExportAllRecordsCommand(*context);
    // With no file present there are two dialogs, the save request and the completion, and no
    // question.
    EXPECT_EQ(ui.Log().size(), 2u);
}

// An .ntd target is refused under the CSV export and nothing is created. The accepted export then
// writes all three table rows although the list shows one, and it leaves the saved-record count
// alone.
TEST_F(Commands, CsvExportWritesTheWholeTableWhateverTheListShows) {
    ShowOnly("SELECT * FROM BirthDay WHERE FName='张三'");
    ui.AnswerFile(Path("all.ntd"), 2);
    ExportCsvCommand(*context);
    EXPECT_EQ(ui.Texts().back(),
              "不好意思，请选择其它文件，这个文件是Tessaly2012专用格式文件，禁止覆盖！");
    EXPECT_FALSE(test::Exists(Path("all.ntd")));

    ui.Clear();
    ui.AnswerFile(Path("all"), 2);
    ExportCsvCommand(*context);
    // The proposed name already carries ".csv", and the CSV filter is preselected.
    EXPECT_EQ(ui.Log()[0].request->initialName, "2026-3-5所有生日记录.csv");
    EXPECT_EQ(ui.Log()[0].request->filterIndex, 2);
    // With no extension typed, the command appends ".CSV" in upper case.
    EXPECT_EQ(NamesIn(Path("all.CSV")).size(), 3u);
    EXPECT_EQ(settings->lastsaverecordcount, 0);
}

// Filter 3 of the CSV export and of "导出当前结果..." writes the standard CSV for spreadsheets.
TEST_F(Commands, StandardCsvFilterWritesTheStandardCsv) {
    // Filter 3 writes a header behind the UTF-8 byte order mark and rows separated by CRLF. The
    // whole-table export still has the lunar row, but the shown-row export writes only the one row
    // left in the list.
    ShowOnly("SELECT * FROM BirthDay WHERE FName='张三'");
    ui.AnswerFile(Path("all"), 3);
    ExportCsvCommand(*context);
    const std::string all = test::ReadFile(Path("all.CSV"));
    EXPECT_TRUE(all.starts_with("\xEF\xBB\xBF姓名,历法,出生年,")) << all;
    EXPECT_NE(all.find("\r\n李四,农历,1985,4,12,是,"), std::string::npos) << all;

    ui.AnswerFile(Path("shown"), 3);
    ExportShownRowsCommand(*context);
    const std::string shown = test::ReadFile(Path("shown.CSV"));
    EXPECT_TRUE(shown.starts_with("\xEF\xBB\xBF姓名,")) << shown;
    EXPECT_EQ(shown.find("李四"), std::string::npos) << shown;
}

// "导出为电子名片(.vcf)...": every record, ".vcf" added, the overwrite question asked.
TEST_F(Commands, VCardExportWritesEveryRecord) {
    // Like the CSV export, the vCard export ignores the narrowed list and writes all three
    // records, but it appends ".vcf" in lower case.
    ShowOnly("SELECT * FROM BirthDay WHERE FName='张三'");
    ui.AnswerFile(Path("contacts"), 1);
    ExportVCardCommand(*context);
    EXPECT_EQ(ui.Log()[0].request->initialName, "2026-3-5所有生日记录.vcf");
    EXPECT_EQ(ui.Texts().back(), "导出完成！一共导出3个人的生日记录");
    const std::string cards = test::ReadFile(Path("contacts.vcf"));
    EXPECT_NE(cards.find("FN:李四\r\n"), std::string::npos) << cards;
    EXPECT_NE(cards.find("X-ALTBDAY;CALSCALE=chinese:0078000204L12\r\n"), std::string::npos)
        << cards;

    ui.Clear();
    // An existing .vcf file leads to the shared overwrite question; no pending answers show the
    // scripted No was used by that question.
    ui.AnswerFile(Path("contacts.vcf"), 1).Answer(DialogButton::No);
    ExportVCardCommand(*context);
    EXPECT_EQ(ui.Texts().back(), kOverwriteQuestion);
    EXPECT_EQ(ui.PendingAnswers(), 0u);
}

TEST_F(Commands, ShownRowsAreWrittenInTheirOrder) {
    ShowOnly("SELECT * FROM BirthDay WHERE FName<>'李四'");
    Dm().BtdNtyADOQuery.SetSort("FName DESC");
    // With recent mode off, the proposed name is the search-result one that includes the time.
    context->recentMode = false;
    ui.AnswerFile(Path("shown"), 1);
    ExportShownRowsCommand(*context);
    EXPECT_EQ(ui.Log()[0].request->initialName, "2026-3-5_9-7搜索结果生日记录");
    // NamesIn keeps file order, so this compares against the order the sorted list presents.
    EXPECT_EQ(NamesIn(Path("shown.ntd")), (std::vector<std::string>{"张三", "王五"}));
    EXPECT_EQ(ui.Texts().back(), "导出完成！一共导出2个人的生日记录");

    ui.Clear();
    // Filter 2 writes the same shown rows, in the same order, as CSV.
    ui.AnswerFile(Path("shown"), 2);
    ExportShownRowsCommand(*context);
    EXPECT_EQ(NamesIn(Path("shown.CSV")), (std::vector<std::string>{"张三", "王五"}));
}

TEST_F(Commands, CurrentRecordIsExportedAlone) {
    // Locate moves the list cursor, and the command exports the row under it.
    Dm().BtdNtyADOQuery.Locate("FName", store::SqlValue(std::string("李四")));
    // A ".csv" name is refused for a single record even under the record filter, and no file is
    // made.
    ui.AnswerFile(Path("one.csv"), 1);
    ExportCurrentRecordCommand(*context);
    EXPECT_EQ(ui.Log()[0].request->initialName, "李四生日记录");
    EXPECT_EQ(ui.Texts().back(), "不好意思，单条记录建议还是保存为Tessaly2012专用格式文件");
    EXPECT_FALSE(test::Exists(Path("one.csv")));

    ui.Clear();
    // Without an extension the command writes "one.ntd", holding only the located record.
    ui.AnswerFile(Path("one"), 1);
    ExportCurrentRecordCommand(*context);
    EXPECT_EQ(NamesIn(Path("one.ntd")), std::vector<std::string>{"李四"});
    EXPECT_EQ(ui.Texts().back(), "成功导出李四的生日记录");
}

// The phone list has its own two filters. Filter 2 appends ".CSV" and writes lines ending in a
// comma before CRLF. A typed ".txt" under filter 1 is kept and not doubled. This export does set
// the saved-record count.
TEST_F(Commands, PhoneListExtensionFollowsTheFilter) {
    ui.AnswerFile(Path("list"), 2);
    ExportPhoneListCommand(*context);
    EXPECT_EQ(ui.Log()[0].request->filter,
              "电话号码TXT文件(*.txt)|*.txt|电话号码CSV(逗号分隔)文件(*.csv)|*.csv");
    EXPECT_EQ(ui.Log()[0].request->initialName, "2026-03-05-所有电话号码导出");
    EXPECT_TRUE(test::ReadFile(Path("list.CSV")).find(",\r\n") != std::string::npos);
    ui.Clear();
    ui.AnswerFile(Path("list.txt"), 1);
    ExportPhoneListCommand(*context);
    EXPECT_TRUE(test::Exists(Path("list.txt")));
    EXPECT_FALSE(test::Exists(Path("list.txt.TXT")));
    EXPECT_EQ(settings->lastsaverecordcount, 3);
    // The record exports keep their own filters afterwards.
    ui.Clear();
    // Cancelling the dialog still leaves the request in the log, which shows the record export's
    // three filters unchanged by the phone export.
    ui.AnswerFile(std::nullopt);
    ExportAllRecordsCommand(*context);
    EXPECT_EQ(
        ui.Log()[0].request->filter,
        "Tessaly数据文件(*.ntd)|*.ntd|CSV(逗号分隔)(*.csv)|*.csv|标准CSV(UTF-8)(*.csv)|*.csv");
}

TEST_F(Commands, CancelledExportLeavesNoFile) {
    // Returning false cancels. With total 3 the callback returns true for done 0 and 1 and false
    // once done reaches 2, so the export stops partway.
    context->exportProgress = [](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, 3u);
        return done < 2;
    };
    ui.AnswerFile(Path("cut"), 1);
    ExportAllRecordsCommand(*context);
    // The partly written file is removed, no completion message is shown, and the count stays 0.
    EXPECT_FALSE(test::Exists(Path("cut.ntd")));
    EXPECT_EQ(ui.Log().size(), 1u); // only the file dialog: no completion message
    EXPECT_EQ(settings->lastsaverecordcount, 0);
}

TEST_F(Commands, ImportOfAMissingFile) {
    ui.AnswerFile(Path("missing.ntd"), 1);
    // The first filter entry accepts all three readable kinds at once; a file that does not exist
    // makes the command return false with a message.
    EXPECT_FALSE(ImportCommand(*context));
    EXPECT_EQ(ui.Log()[0].request->filter, "纪录文件|*.ntd;*.csv;*.vcf|Tessaly数据文件|*.ntd|"
                                           "CSV(逗号分隔)(*.csv)|*.csv|电子名片(*.vcf)|*.vcf|"
                                           "所有文件(*.*)|*.*");
    EXPECT_EQ(ui.Texts().back(), "不好意思，你指定的文件不存在！");
}

TEST_F(Commands, ConfirmImportFileAsksFirst) {
    ui.AnswerFile(Path("out"), 1);
    ExportAllRecordsCommand(*context);
    // Emptying the table after the export makes the imported count show only what the import adds.
    Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
    int refreshed = 0;
    context->refreshList = [&] { ++refreshed; };

    ui.Clear();
    ui.Answer(DialogButton::No);
    // No returns false after the question alone: nothing is imported and the list is not
    // refreshed.
    EXPECT_FALSE(ConfirmImportFile(*context, Path("out.ntd")));
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"确认要把\"" + Path("out.ntd") + "\"记录导入吗?"});

    ui.Clear();
    ui.Answer(DialogButton::Yes);
    // Yes imports the three exported records and calls the refresh hook exactly once.
    EXPECT_TRUE(ConfirmImportFile(*context, Path("out.ntd")));
    EXPECT_EQ(ui.Texts().back(), "哈哈哈，恭喜恭喜！导入成功！一共导入3个人的生日记录");
    EXPECT_EQ(refreshed, 1);
}

TEST_F(Commands, CancelledImportKeepsWhatWasStored) {
    ui.AnswerFile(Path("out"), 1);
    ExportAllRecordsCommand(*context);
    Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
    int reports = 0;
    context->importProgress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_LE(done, total);
        // The first report sets reports to 1 and continues; the second sets it to 2 and returns
        // false, cancelling.
        return ++reports < 2;
    };
    ui.Clear();
    ui.Answer(DialogButton::Yes);
    EXPECT_TRUE(ConfirmImportFile(*context, Path("out.ntd")));
    // A cancelled import still reports success with the rows stored so far, and a reload finds
    // those two rows kept.
    EXPECT_EQ(ui.Texts().back(), "哈哈哈，恭喜恭喜！导入成功！一共导入2个人的生日记录");
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 2);
}

// A stand-in mail program on PATH that keeps the subject and a copy of the attachment.
TEST_F(Commands, MailSendsTheCurrentRecordOrTheRowsShown) {
    const std::string bin = sandbox.root() + "/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(sandbox.root() + "/tmp");
    // The sandbox bin comes first on PATH, so the script is found ahead of any installed
    // xdg-email. TMPDIR keeps the attachment's temporary file inside the sandbox.
    sandbox.SetEnv("PATH", bin + ":/usr/bin:/bin");
    sandbox.SetEnv("TMPDIR", sandbox.root() + "/tmp");
    const std::string seen = sandbox.root() + "/seen";
    // The script writes the subject, a copy of the attachment and the attachment's base name next
    // to `seen`. Mode 0755 makes it executable.
    test::WriteFile(bin + "/xdg-email",
                    "#!/bin/sh\n"
                    "while [ $# -gt 0 ]; do\n"
                    "  case \"$1\" in\n"
                    "    --subject) printf '%s' \"$2\" > '" +
                        seen +
                        ".subject' ;;\n"
                        "    --attach) cp \"$2\" '" +
                        seen + ".ntd'; basename \"$2\" > '" + seen +
                        ".name' ;;\n"
                        "  esac\n"
                        "  shift\n"
                        "done\n",
                    0755);

    Dm().BtdNtyADOQuery.Locate("FName", store::SqlValue(std::string("张三")));
    // The current-record mail puts the person's name in the subject and the attachment name, and
    // attaches a record file holding only that person.
    SendCurrentRecordCommand(*context);
    EXPECT_EQ(test::ReadFile(seen + ".subject"), "发送张三生日记录");
    EXPECT_EQ(test::ReadFile(seen + ".name"), "张三生日记录.ntd\n");
    EXPECT_EQ(NamesIn(seen + ".ntd"), std::vector<std::string>{"张三"});

    ShowOnly("SELECT * FROM BirthDay WHERE FName<>'李四'");
    // The shown-rows mail uses a generic subject and the all-records date name with ".ntd", but
    // attaches only the rows the list shows.
    SendShownRowsCommand(*context);
    EXPECT_EQ(test::ReadFile(seen + ".subject"), "发送生日记录");
    EXPECT_EQ(test::ReadFile(seen + ".name"), "2026-3-5所有生日记录.ntd\n");
    std::vector<std::string> names = NamesIn(seen + ".ntd");
    // The test sorts the names because it does not check the attachment's row order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"张三", "王五"}));
    EXPECT_TRUE(ui.Texts().empty()); // the writer's completion text is not shown for a mail
}

} // namespace
} // namespace tessaly
