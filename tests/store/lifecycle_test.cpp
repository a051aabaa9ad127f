// Opening the database: creation, upgrades from every older version with the backup before it,
// the password prompts, the detailed open error with its file choice, and where the file is.
#include "FieldValue.h"
#include "FileOps.h"
#include "RegistryEx.h"
#include "SettingsKeeping.h"
#include "StoreFixture.h"
#include "UpcomingQuery.h"
#include "lunacore.h"
#include "platform/FileLock.h"

#include <filesystem>
#include <functional>
#include <strings.h>
#include <unistd.h>

namespace tessaly::test {
namespace {

// Drives TDM1::LoadDB through the situations an open can meet, and checks the dialogs shown, the
// file left behind and what the settings keep. Each test first builds its file with
// MakeDatabaseFile, a fixture copy or raw bytes. It then queues answers on ui (passwords, buttons,
// file choices) before the open. Afterwards ui.Log() gives the dialogs in order, and
// ui.PendingAnswers() shows whether every queued answer was used. Every test that builds its own
// TDM1 calls store::KeepOpensInSettings so the open writes back to the settings, except the one
// checking an open that keeps nothing. File contents are then read through separate connections or
// as raw bytes.
const std::string kStoreFixtures = TESSALY_STORE_FIXTURES;

namespace fs = std::filesystem;
using Kind = RecordedDialog::Kind;

// The notice shown before an upgrade's backup. The upgrade test expects it first, followed by the
// message naming the .bak path.
constexpr char kTooOld[] =
    "据库版本太旧，即将更新，更新前自动备份数据库，点击确定按钮后开始备份数据库！";

using LifecycleTest = StoreFixture;

// An exact, case-sensitive match, unlike the case-insensitive count in
// EveryMissingColumnIsAddedByItself.
bool HasColumn(const std::vector<std::string>& columns, const std::string& name) {
    return std::find(columns.begin(), columns.end(), name) != columns.end();
}

TEST_F(LifecycleTest, CreatesAnEmptyFileOfTheCurrentVersion) {
    // One pass without a password and one whose password holds a space and both quote characters,
    // so the key must reach the database intact.
    for (const std::string password : {"", "密码 'x\""}) {
        SCOPED_TRACE(password);
        // Removing the file makes each pass start from nothing; otherwise the second pass would
        // open the first pass's file instead of creating one.
        fs::remove(DbPath());
        store::TDM1 dm(*settings, ui, launcher);
        store::KeepOpensInSettings(dm);
        ASSERT_TRUE(dm.LoadDB(store::DatabaseKey(password), ""));
        EXPECT_TRUE(ui.Log().empty());
        EXPECT_TRUE(dm.BtdNtyADOQuery.Active());
        EXPECT_EQ(dm.BtdNtyADOQuery.RecordCount(), 0);
        // Version 4 is the current one, and a new file must get exactly one version row.
        EXPECT_EQ(QueryText(DbPath(), password, "select vervalue from versiontb"), "4");
        EXPECT_EQ(QueryText(DbPath(), password, "select count(*) from versiontb"), "1");
        EXPECT_EQ(ColumnsOf(DbPath(), password, "BirthDay"),
                  (std::vector<std::string>{"IID", "NotifyType", "multiselcheck", "FName", "BYear",
                                            "BMonth", "BDay", "FCaption", "FGregorian", "ExtID",
                                            "TelNum1", "TelNum2", "EMail1", "EMail2", "cardnum",
                                            "accountvalue"}));
        // Exactly one index of BirthDay mentions FName in its SQL.
        EXPECT_EQ(QueryText(DbPath(), password,
                            "select count(*) from sqlite_master where type='index' and "
                            "tbl_name='BirthDay' and sql like '%FName%'"),
                  "1");
        // KeepOpensInSettings makes the open store the password the file was made with.
        EXPECT_EQ(settings->wsp, password);
        // A new file is readable and writable by its owner only, with no group or other bits.
        EXPECT_EQ(fs::status(DbPath()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        // Only an unencrypted file starts with the SQLite magic, so the header shows whether the
        // password actually encrypted the file.
        const bool plainHeader = ReadFile(DbPath()).starts_with("SQLite format 3");
        EXPECT_EQ(plainHeader, password.empty());
    }
}

TEST_F(LifecycleTest, UpgradesEveryOlderVersionAfterABackup) {
    // Versions 0 to 3, each with and without a password, gives eight passes. Each starts from a
    // fresh file with no backup left over.
    for (const int version : {0, 1, 2, 3}) {
        for (const std::string password : {"", "pw"}) {
            SCOPED_TRACE(std::to_string(version) + " '" + password + "'");
            fs::remove(DbPath());
            fs::remove(DbPath() + ".bak");
            MakeDatabaseFile(DbPath(), version, password);
            // Taken before the open so the backup can be compared with it; the backup must keep
            // the old schema.
            const auto before = ColumnsOf(DbPath(), password, "BirthDay");
            ui.Clear();
            store::TDM1 dm(*settings, ui, launcher);
            store::KeepOpensInSettings(dm);
            ASSERT_TRUE(dm.LoadDB(store::DatabaseKey(password), ""));

            // Exactly two dialogs: the notice, then the backup path after a \r.
            EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kTooOld, "数据库备份副本：\r" +
                                                                         DbPath() + ".bak"}));
            EXPECT_EQ(ui.Log()[0].kind, Kind::Information);
            const auto after = ColumnsOf(DbPath(), password, "BirthDay");
            for (const char* column : {"NotifyType", "multiselcheck", "cardnum", "accountvalue"})
                EXPECT_TRUE(HasColumn(after, column)) << column;
            // group_concat over every row gives "4" only if a single version row is left, not one
            // row per upgrade step.
            EXPECT_EQ(QueryText(DbPath(), password, "select group_concat(vervalue) from versiontb"),
                      "4");
            EXPECT_EQ(ColumnsOf(DbPath() + ".bak", password, "BirthDay"), before);
            // Each made file holds one record, 旧人, with FGregorian set, and it must survive the
            // upgrade.
            ASSERT_EQ(dm.BtdNtyADOQuery.RecordCount(), 1);
            EXPECT_EQ(dm.BtdNtyADOQuery.FieldByName("FName").AsString(), "旧人");
            EXPECT_TRUE(dm.BtdNtyADOQuery.FieldByName("FGregorian").AsBoolean());
        }
    }
}

// Each later column a file lacks is added by itself, also to a file whose version row already
// says current, so that no column already there keeps another out.
TEST_F(LifecycleTest, EveryMissingColumnIsAddedByItself) {
    struct Case {
        const char* name;
        int version;
        std::vector<const char*> present; // later columns the file has besides its version's
        std::vector<const char*> dropped; // columns of its version it lacks
    };
    // The upper-case ACCOUNTVALUE case needs an existing column to be found regardless of case,
    // since SQLite column names ignore case, so that it is not added again. The version 4 cases
    // lack columns while their version row says current, so the row alone cannot decide what to
    // add.
    const Case cases[] = {
        {"version 3 with cardnum", 3, {"cardnum"}, {}},
        {"version 2 with accountvalue in upper case", 2, {"ACCOUNTVALUE"}, {}},
        {"version 4 without accountvalue", 4, {}, {"accountvalue"}},
        {"version 4 without cardnum and multiselcheck", 4, {}, {"cardnum", "multiselcheck"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(DbPath());
        fs::remove(DbPath() + ".bak");
        MakeDatabaseFile(DbPath(), c.version);
        {
            // The schema is edited through a plain connection outside the data module, and the
            // scope closes it before LoadDB opens the file.
            store::SqlDatabase db;
            db.Open(DbPath(), "");
            for (const char* column : c.present)
                db.Exec(std::string("alter table BirthDay add column ") + column + " INT");
            for (const char* column : c.dropped)
                db.Exec(std::string("alter table BirthDay drop column ") + column);
        }
        ui.Clear();
        store::TDM1 dm(*settings, ui, launcher);
        store::KeepOpensInSettings(dm);
        ASSERT_TRUE(dm.LoadDB(store::DatabaseKey(""), ""));
        const auto columns = ColumnsOf(DbPath(), "", "BirthDay");
        for (const char* column : {"NotifyType", "multiselcheck", "cardnum", "accountvalue"}) {
            // Counting case-insensitively means a column present as both ACCOUNTVALUE and
            // accountvalue gives 2 and fails.
            const auto found = std::count_if(columns.begin(), columns.end(), [&](const auto& n) {
                return strcasecmp(n.c_str(), column) == 0;
            });
            EXPECT_EQ(found, 1) << column;
        }
        EXPECT_EQ(QueryText(DbPath(), "", "select vervalue from versiontb"), "4");
        // The repaired file takes new records with every column.
        dm.BtdNtyADOQuery.Insert();
        dm.BtdNtyADOQuery.FieldByName("FName").SetAsString("新人");
        dm.BtdNtyADOQuery.FieldByName("FGregorian").SetAsBoolean(true);
        dm.BtdNtyADOQuery.FieldByName("cardnum").SetAsString("C1");
        // Setting the last-added columns requires the list query to have been opened after the
        // repair, with those fields in it.
        dm.BtdNtyADOQuery.FieldByName("accountvalue").SetAsInteger(5);
        dm.BtdNtyADOQuery.Post();
        EXPECT_EQ(QueryText(DbPath(), "", "select accountvalue from BirthDay where FName='新人'"),
                  "5");
    }
}

TEST_F(LifecycleTest, CurrentFileOpensUnchangedWithoutBackup) {
    // Already at version 4, so no upgrade runs: no dialog, no backup, and not one byte of the file
    // changes.
    MakeDatabaseFile(DbPath(), 4);
    const std::string bytes = ReadFile(DbPath());
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), "ORDER BY FName"));
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_FALSE(Exists(DbPath() + ".bak"));
    EXPECT_EQ(ReadFile(DbPath()), bytes);
    // The second LoadDB argument is appended to the base select after a newline.
    EXPECT_EQ(Dm().BtdNtyADOQuery.SQL(), "select * from BirthDay\nORDER BY FName");
}

// Names are looked up without regard to case; a file whose index has the binary collation would
// make every lookup read the whole table. The upcoming birthdays read their rows' date keys from
// an index of their own, or every row of a large file.
TEST_F(LifecycleTest, LookupsUseTheirIndexesAlsoInFilesOfEarlierBuilds) {
    // BirthDay's index names in name order, as one comma-joined string.
    const std::string kIndexes =
        "select group_concat(name) from (select name from sqlite_master where type='index' and "
        "tbl_name='BirthDay' order by name)";
    // Opens its own connection and gathers the detail column (index 3) of EXPLAIN QUERY PLAN, one
    // line per plan step.
    const auto plan = [&](const std::string& statement) {
        store::SqlDatabase db;
        db.Open(DbPath(), "");
        store::SqlStatement explain = db.Prepare("explain query plan " + statement);
        std::string text;
        while (explain.Step())
            text += store::ValueAsString(explain.Column(3)) + "\n";
        return text;
    };
    int ly = 0, lm = 0, ld = 0, leap = 0;
    // GDateToPDate turns 2024-03-10 into the four values BuildUpcomingStatement takes with the
    // encoded date. The values themselves are not checked.
    GDateToPDate(2024, 3, 10, &ly, &lm, &ld, &leap);
    // Builds a 30-day window from that date with both extra text arguments empty. Only the SQL is
    // used, to read its plan.
    const std::string upcoming =
        store::BuildUpcomingStatement(ly, static_cast<double>(EncodeDate(2024, 3, 10)), lm, ld,
                                      leap, 30, "", "")
            .sql;
    for (const bool earlierBuild : {false, true}) {
        SCOPED_TRACE(earlierBuild);
        fs::remove(DbPath());
        MakeDatabaseFile(DbPath(), 4);
        // Recreates an earlier build's file: neither of the current indexes exists, and FName has
        // a binary-collation index instead.
        if (earlierBuild) {
            store::SqlDatabase db;
            db.Open(DbPath(), "");
            db.Exec("drop index BirthDayFNameNoCase");
            db.Exec("drop index BirthDayUpcomingKey");
            db.Exec("create index BirthDayFName on BirthDay(FName)");
        }
        // Two opens in a row, so the second meets the already repaired indexes and must not fail
        // or add them again.
        for (int open = 0; open < 2; ++open) {
            store::TDM1 dm(*settings, ui, launcher);
            store::KeepOpensInSettings(dm);
            ASSERT_TRUE(dm.LoadDB(store::DatabaseKey(""), ""));
        }
        // Exactly these two indexes remain, so the binary BirthDayFName has been dropped.
        EXPECT_EQ(QueryText(DbPath(), "", kIndexes), "BirthDayFNameNoCase,BirthDayUpcomingKey");
        const std::string byName = plan("select * from BirthDay where FName=? COLLATE NOCASE");
        EXPECT_NE(byName.find("USING INDEX BirthDayFNameNoCase"), std::string::npos) << byName;
        const std::string byDate = plan(upcoming);
        EXPECT_NE(byDate.find("USING COVERING INDEX BirthDayUpcomingKey"), std::string::npos)
            << byDate;
        // The plan must reach rows by rowid from the covering index and never scan the whole
        // table.
        EXPECT_NE(byDate.find("USING INTEGER PRIMARY KEY"), std::string::npos) << byDate;
        EXPECT_EQ(byDate.find("SCAN BirthDay"), std::string::npos) << byDate;
    }
}

// The check before the upgrade and the connection open the file one after the other: the
// password's key is derived for the first only.
TEST_F(LifecycleTest, AnEncryptedFileDerivesItsKeyOncePerOpen) {
    MakeDatabaseFile(DbPath(), 4, "口令");
    // The counter is process-wide, so the test measures the difference across one LoadDB call.
    const std::uint64_t before = store::SqlDatabase::KeyDerivationCount();
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey("口令"), ""));
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);
    EXPECT_EQ(store::SqlDatabase::KeyDerivationCount() - before, 1u);
}

TEST_F(LifecycleTest, OpeningWithoutTheListReadsNoRecordsButRunsStatements) {
    MakeDatabaseFile(DbPath(), 4);
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    store::TPersonInfoRecord record;
    record.FName = "甲";
    record.BYear = "1990";
    record.BMonth = "3";
    record.BDay = "7";
    ASSERT_TRUE(Dm().InsertPersonRecord(record));

    // Each pass closes the connection and opens again, first with Skip and then with Open, over
    // the one record inserted above.
    for (const auto list : {store::TDM1::ListLoad::Skip, store::TDM1::ListLoad::Open}) {
        Dm().TotalADOConnection.Close();
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), "", list));
        const bool skipped = list == store::TDM1::ListLoad::Skip;
        // With Skip the list query stays inactive and reports 0 records, yet FindDuplicate still
        // runs on the connection and returns 1 for 甲.
        EXPECT_EQ(Dm().BtdNtyADOQuery.Active(), !skipped);
        EXPECT_EQ(std::to_string(Dm().BtdNtyADOQuery.RecordCount()),
                  skipped ? "0" : QueryText(DbPath(), "", "select count(*) from BirthDay"));
        store::TPersonInfoRecord stored;
        EXPECT_EQ(Dm().FindDuplicate("甲", record, stored), 1);
    }
}

TEST_F(LifecycleTest, FailedBackupStopsTheUpgradeWithItsReason) {
    MakeDatabaseFile(DbPath(), 2);
    // A folder at the .bak path makes the backup fail. The upgrade must stop with an exception
    // starting with the backup-failure text, and the version 2 file keeps its bytes.
    fs::create_directory(DbPath() + ".bak"); // a folder where the backup should go
    const std::string bytes = ReadFile(DbPath());
    try {
        Dm().LoadDB(store::DatabaseKey(""), "");
        FAIL() << "the upgrade went on without a backup";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("备份数据库文件失败，原因：")) << e.what();
    }
    EXPECT_EQ(ReadFile(DbPath()), bytes);
}

// The first prompt, and the prompt shown after a wrong password.
constexpr char kAsk[] = "请输入密码：";
constexpr char kAskAgain[] = "密码错误，请重新输入密码：";

// A nullopt answer cancels that prompt.
struct PasswordCase {
    const char* name;
    std::vector<std::optional<std::string>> typed; // answers to the prompts, in order
    bool opens;
    std::vector<std::string> labels; // the prompts shown
};

TEST_F(LifecycleTest, PasswordPrompts) {
    // A cancelled prompt is followed by a fresh kAsk rather than kAskAgain, whether it came first
    // or after a wrong answer. In the last case the second cancel in a row ends the open without a
    // third prompt.
    const PasswordCase cases[] = {
        {"right at the first prompt", {"good"}, true, {kAsk}},
        {"wrong, then right", {"bad", "good"}, true, {kAsk, kAskAgain}},
        {"wrong twice, right at the third",
         {"bad", "worse", "good"},
         true,
         {kAsk, kAskAgain, kAskAgain}},
        {"first prompt cancelled, then right", {std::nullopt, "good"}, true, {kAsk, kAsk}},
        {"wrong, cancelled, then right",
         {"bad", std::nullopt, "good"},
         true,
         {kAsk, kAskAgain, kAsk}},
        {"every prompt cancelled", {std::nullopt, std::nullopt}, false, {kAsk, kAsk}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(DbPath());
        MakeDatabaseFile(DbPath(), 4, "good");
        ui.Clear();
        for (const auto& answer : c.typed)
            ui.AnswerPassword(answer);
        store::TDM1 dm(*settings, ui, launcher);
        store::KeepOpensInSettings(dm);
        // The key handed in, "stale", never matches "good", so every case goes through the
        // prompts.
        EXPECT_EQ(dm.LoadDB(store::DatabaseKey("stale"), "").has_value(), c.opens);
        std::vector<std::string> labels;
        for (const auto& d : ui.Log()) {
            EXPECT_EQ(d.kind, Kind::Password);
            labels.push_back(d.text);
        }
        EXPECT_EQ(labels, c.labels);
        // Zero left means every queued answer was asked for and no answer was left unused.
        EXPECT_EQ(ui.PendingAnswers(), 0u);
        if (c.opens) {
            EXPECT_EQ(settings->wsp, "good");
            // The password found at a prompt reaches both the settings object and the keyring.
            EXPECT_EQ(secrets.Lookup(kSettingsKey, "wsp"), "good");
            EXPECT_EQ(dm.BtdNtyADOQuery.RecordCount(), 1);
        }
    }
}

// The password found at the open's prompt is kept where it can be; whether the start asks for it
// stays as the user set it, after a mistyped start password as after a stale stored one.
// The command line's data module keeps nothing: the password typed at the prompts comes back to
// the caller, and neither the settings nor the keyring hear of it or of the file chosen.
TEST_F(LifecycleTest, AnOpenThatKeepsNothingHandsThePasswordToTheCaller) {
    MakeDatabaseFile(DbPath(), 4, "good");
    settings->wsp = "stale";
    settings->Save();
    // The hive's bytes before the opens; any write to it, even of an unchanged value, would change
    // the comparison below.
    const std::string hive = ReadFile(sandbox.hivePath());
    for (const int prompts : {1, 2}) {
        SCOPED_TRACE(prompts);
        ui.Clear();
        // the upgrade check's prompt, or (cancelled there) the open's own
        if (prompts == 2) ui.AnswerPassword(std::nullopt);
        ui.AnswerPassword("good");
        store::TDM1 dm(*settings, ui, launcher);
        // KeepOpensInSettings is not called, so the returned key is the only way the typed
        // password reaches the caller.
        const std::optional<store::DatabaseKey> opened = dm.LoadDB(store::DatabaseKey("stale"), "");
        ASSERT_TRUE(opened);
        EXPECT_TRUE(*opened == store::DatabaseKey("good"));
        // One dialog per queued answer; the cancelled prompt counts too.
        EXPECT_EQ(ui.Log().size(), static_cast<std::size_t>(prompts));
        EXPECT_EQ(settings->wsp, "stale");
        EXPECT_EQ(secrets.Lookup(kSettingsKey, "wsp"), "stale");
        EXPECT_EQ(ReadFile(sandbox.hivePath()), hive);
    }
}

TEST_F(LifecycleTest, PasswordFoundAtThePromptLeavesTheStartProtectionAsItWas) {
    MakeDatabaseFile(DbPath(), 4, "good");
    // Given as the keyring in the second case, where the open's found password is not kept across
    // starts, as the empty kept value shows.
    AbsentSecrets noKeyring;
    struct Case {
        const char* name;
        platform::SecretStore& keyring;
        bool protectedStart; // wspsah before and after
        const char* given;   // the password the open is given
        const char* kept;    // the password the next start knows
    };
    // With start protection on, a mistyped start password is replaced by the prompt's answer only
    // where a keyring can hold it; without a keyring nothing is kept. Without protection, a stale
    // stored password is replaced as well.
    const Case cases[] = {
        {"mistyped at the start, keyring", secrets, true, "typo", "good"},
        {"mistyped at the start, no keyring", noKeyring, true, "typo", ""},
        {"stale stored password, no protection", secrets, false, "old", "good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A settings object of its own per case, saved before the open, so the reload below reads
        // only what the open wrote.
        TAppSettings s(kSettingsKey, *registry, c.keyring);
        s.Load();
        s.DBFileName = DbPath();
        s.wspsah = c.protectedStart;
        s.wsp = c.given;
        s.Save();
        ui.Clear();
        ui.AnswerPassword("good");
        store::TDM1 dm(s, ui, launcher);
        store::KeepOpensInSettings(dm);
        ASSERT_TRUE(dm.LoadDB(store::DatabaseKey(c.given), ""));
        EXPECT_EQ(s.wspsah, c.protectedStart);
        TAppSettings reloaded(kSettingsKey, *registry, c.keyring);
        reloaded.Load();
        // wspsah is checked both in memory and after reloading; the open must not switch it either
        // way.
        EXPECT_EQ(reloaded.wspsah, c.protectedStart);
        EXPECT_EQ(reloaded.wsp, c.kept);
    }
}

TEST_F(LifecycleTest, ThreeWrongPasswordsEndTheOpenInChinese) {
    MakeDatabaseFile(DbPath(), 4, "good");
    const std::string bytes = ReadFile(DbPath());
    // Three wrong answers. The open throws after the third, naming the count of 3 and the path
    // after a \r.
    ui.AnswerPassword("bad").AnswerPassword("worse").AnswerPassword("worst");
    try {
        Dm().LoadDB(store::DatabaseKey(""), "");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "数据库密码错误，已经输入3次，无法打开数据库文件：\r" + DbPath());
    }
    // All three answers were used and no fourth prompt came; the file is not touched.
    EXPECT_EQ(ui.PendingAnswers(), 0u);
    EXPECT_EQ(ReadFile(DbPath()), bytes);
}

// A file that opens but cannot be read for another reason than its password.
void MakeMalformedFile(const std::string& path) {
    MakeDatabaseFile(path, 4);
    store::SqlDatabase db;
    db.Open(path, "");
    // writable_schema lets the stored CREATE statement be overwritten with one cut off after its
    // parenthesis. The file then opens, but its schema cannot be parsed, which the open reports
    // with code 11, SQLite's code for a corrupt database.
    db.Exec("PRAGMA writable_schema=ON");
    db.Exec("update sqlite_master set sql='create table BirthDay(' where name='BirthDay'");
}

TEST_F(LifecycleTest, OtherOpenErrorOffersAnotherFileStoredRelative) {
    const std::string original = DbPath();
    MakeMalformedFile(original);
    const std::string chosen = sandbox.programFolder() + "data/other.dat";
    fs::create_directories(sandbox.programFolder() + "data");
    MakeDatabaseFile(chosen, 4);
    const fs::path cwd = fs::current_path();
    // The working directory is the program folder during the open, so the chosen file under it is
    // stored relative, as data/other.dat. It is restored before any assertion can return early.
    fs::current_path(sandbox.programFolder());
    ui.AnswerFile(chosen);
    const bool opened = Dm().LoadDB(store::DatabaseKey(""), "").has_value();
    fs::current_path(cwd);

    ASSERT_TRUE(opened);
    ASSERT_EQ(ui.Log().size(), 2u);
    const std::string& text = ui.Log()[0].text;
    // The message gives the path, the code and the reason on separate \r lines, and ends by asking
    // for another file or the right password.
    EXPECT_TRUE(text.starts_with("打开数据文件失败:\r" + original + "\r\r错误码:11\r原因：\r"))
        << text;
    EXPECT_TRUE(text.ends_with("\r\r请指定数据库文件或者输入正确的密码！"));
    EXPECT_EQ(ui.Log()[1].kind, Kind::File);
    // The file dialog offers the program's .dat files first, then all files.
    EXPECT_EQ(ui.Log()[1].request->filter, "Tessaly数据库文件|*.dat|所有文件|*.*");
    EXPECT_EQ(settings->DBFileName, "data/other.dat");
    EXPECT_EQ(Dm().BtdNtyADOQuery.FieldByName("FName").AsString(), "旧人");
}

TEST_F(LifecycleTest, OtherOpenErrorWithFileChoiceCancelledFails) {
    MakeMalformedFile(DbPath());
    ui.AnswerFile(std::nullopt);
    // Cancelling the file choice ends the open: nothing opens, the list query stays inactive, and
    // only the two dialogs appear.
    EXPECT_FALSE(Dm().LoadDB(store::DatabaseKey(""), ""));
    EXPECT_FALSE(Dm().BtdNtyADOQuery.Active());
    EXPECT_EQ(ui.Log().size(), 2u);
}

TEST_F(LifecycleTest, MissingDefaultFileAdoptsTheProgramFoldersFile) {
    // No file at the default path but one in the program folder. It is adopted without a dialog,
    // and its absolute path is saved and survives a reload.
    MakeDatabaseFile(sandbox.programFolder() + "BirthNty.Dat", 4);
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_EQ(settings->DBFileName, sandbox.programFolder() + "BirthNty.Dat");
    TAppSettings reloaded(kSettingsKey, *registry, secrets);
    reloaded.Load();
    EXPECT_EQ(reloaded.DBFileName, sandbox.programFolder() + "BirthNty.Dat");
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);
}

// A file the user had may only be away (a drive not mounted): it is never replaced without
// their choice, and nothing at its path is touched.
TEST_F(LifecycleTest, MissingFileOfTheUserIsAskedFor) {
    const std::string defaultFile = DbPath();
    const std::string away = sandbox.root() + "/usb/BirthNty.Dat";
    const std::string other = sandbox.root() + "/other.dat";
    fs::create_directories(sandbox.root() + "/usb");
    // The configured path is a link into a drive that is not there.
    fs::create_symlink("/nonexistent-drive/BirthNty.Dat", away);
    MakeDatabaseFile(sandbox.programFolder() + "BirthNty.Dat", 4);
    const std::string question =
        "找不到数据库文件：\r" + away +
        "\r\r它可能在一个没有连接的磁盘上，或者已被移动、改名或删除。\r\r"
        "点击“是”选择数据库文件；\r点击“否”使用默认位置的数据库（没有时新建）：\r" +
        defaultFile + "\r点击“取消”退出。";
    struct Case {
        const char* name;
        std::vector<DialogButton> buttons;             // answers to the question, in order
        std::vector<std::optional<std::string>> files; // answers to the file choices
        bool opens;
        std::string configured;
    };
    // Buttons are answered in turn, and a file answer is queued after the button at the same
    // position if the case has one. In the third case Yes leads to a cancelled choice, the
    // question comes again, and No is taken.
    const Case cases[] = {
        {"cancelled", {DialogButton::Cancel}, {}, false, away},
        {"another file chosen", {DialogButton::Yes}, {other}, true, other},
        {"file choice cancelled, then the default",
         {DialogButton::Yes, DialogButton::No},
         {std::nullopt},
         true,
         defaultFile},
        {"the default", {DialogButton::No}, {}, true, defaultFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case: no default file, and a fresh file at the other path.
        fs::remove(defaultFile);
        fs::remove(other);
        MakeDatabaseFile(other, 4);
        settings->DBFileName = away;
        settings->Save();
        ui.Clear();
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            ui.Answer(c.buttons[i]);
            if (i < c.files.size()) {
                if (c.files[i])
                    ui.AnswerFile(*c.files[i]);
                else
                    ui.AnswerFile(std::nullopt);
            }
        }
        store::TDM1 dm(*settings, ui, launcher);
        store::KeepOpensInSettings(dm);
        EXPECT_EQ(dm.LoadDB(store::DatabaseKey(""), "").has_value(), c.opens);
        EXPECT_EQ(ui.PendingAnswers(), 0u);
        ASSERT_FALSE(ui.Log().empty());
        EXPECT_EQ(ui.Log()[0].kind, Kind::Confirm);
        EXPECT_EQ(ui.Log()[0].text, question);
        EXPECT_EQ(
            ui.Log()[0].buttons,
            (std::vector<DialogButton>{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}));
        // The link itself is never removed or replaced, whatever is chosen.
        EXPECT_TRUE(fs::is_symlink(away));
        TAppSettings reloaded(kSettingsKey, *registry, secrets);
        reloaded.Load();
        EXPECT_EQ(reloaded.DatabasePath(), c.configured);
        // The default file exists only if the default was chosen; otherwise nothing is created
        // there.
        EXPECT_EQ(Exists(defaultFile), c.configured == defaultFile);
    }
}

TEST_F(LifecycleTest, CreationFailureIsReportedTwice) {
    // Removing the data folder makes creating the default file fail. Two dialogs follow: the error
    // with its reason, then a fixed message.
    fs::remove_all(sandbox.dataHome() + "/rlk2009");
    EXPECT_FALSE(Dm().LoadDB(store::DatabaseKey(""), ""));
    ASSERT_EQ(ui.Log().size(), 2u);
    EXPECT_TRUE(ui.Log()[0].text.starts_with("创建数据库错误：\r"));
    EXPECT_EQ(ui.Log()[1].text, "创建数据库失败，请检查是否正常安装Microsoft.Jet.OLEDB.4.0");
    EXPECT_EQ(ui.Log()[1].kind, Kind::Message);
}

TEST_F(LifecycleTest, VirtualisedCopyReplacesTheSharedFileWhichIsKept) {
    const std::string shared = sandbox.dataHome() + "/rlk2009/BirthNty.Dat";
    const std::string virtualised =
        sandbox.home() + "/AppData/Local/VirtualStore/ProgramData/rlk2009/BirthNty.Dat";
    fs::create_directories(fs::path(virtualised).parent_path());
    MakeDatabaseFile(shared, 4);
    MakeDatabaseFile(virtualised, 4);
    {
        store::SqlDatabase db;
        db.Open(virtualised, "");
        // Makes the copy's record differ from the shared file's, so the name read after the open
        // shows which file was used.
        db.Exec("update BirthDay set FName='虚拟'");
    }
    const std::string sharedBytes = ReadFile(shared);
    const std::string virtualBytes = ReadFile(virtualised);
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    EXPECT_FALSE(Exists(virtualised));
    EXPECT_EQ(ReadFile(shared + ".rename." + store::TodayStamp()), sharedBytes);
    EXPECT_EQ(Dm().BtdNtyADOQuery.FieldByName("FName").AsString(), "虚拟");
}

TEST_F(LifecycleTest, OldLibraryFilesOpenMigratedWithTheirRecords) {
    struct Case {
        const char* fixture;
        std::string password; // the one the settings hold
        std::string kept;     // the password the settings hold afterwards
    };
    // The third case gives a password for a file that has none. It must still open without a
    // prompt, and the settings end with an empty password.
    const Case cases[] = {
        {"v3_password.Dat", "旧密码1", "旧密码1"},
        {"v3_plain.Dat", "", ""},
        // A file without password opens without one, whatever the settings say.
        {"v3_plain.Dat", "旧密码1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " '" + c.password + "'");
        fs::remove(DbPath());
        fs::copy_file(kStoreFixtures + "/" + c.fixture, DbPath());
        ui.Clear();
        settings->wsp = c.password;
        store::TDM1 dm(*settings, ui, launcher);
        store::KeepOpensInSettings(dm);
        ASSERT_TRUE(dm.LoadDB(store::DatabaseKey(c.password), ""));
        EXPECT_TRUE(ui.Log().empty());
        EXPECT_EQ(dm.BtdNtyADOQuery.RecordCount(), 3);
        EXPECT_EQ(settings->wsp, c.kept);
        // Closed before the separate connection below checks that the file is now in the current
        // format with its records.
        dm.TotalADOConnection.Close();

        store::SqlDatabase db;
        db.Open(DbPath(), c.kept);
        EXPECT_FALSE(db.OldCipherFormat());
        EXPECT_EQ(RecordLines(db), kOldLibraryRecords);
    }
}

TEST_F(LifecycleTest, FailedMigrationIsToldAndTheOldFileStillOpens) {
    fs::copy_file(kStoreFixtures + "/v3_password.Dat", DbPath());
    // A folder with a child blocks the rewrite. The open then shows a single message and carries
    // on with the old format, leaving the bytes as the fixture's.
    fs::create_directories(DbPath() + ".migrating/busy");
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey("旧密码1"), ""));
    ASSERT_EQ(ui.Log().size(), 1u);
    const std::string& text = ui.Log()[0].text;
    EXPECT_TRUE(text.starts_with("数据库文件转换为新的加密格式失败：\r" + DbPath() +
                                 "\r原因：无法打开文件（"))
        << text;
    EXPECT_TRUE(text.ends_with("\r\r文件没有改动，这次仍按原来的格式打开。")) << text;
    EXPECT_EQ(ReadFile(DbPath()), ReadFile(kStoreFixtures + "/v3_password.Dat"));
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 3);
}

TEST_F(LifecycleTest, EmptyFileIsMadeLikeAMissingOne) {
    settings->DBFileName = sandbox.root() + "/mine.dat";
    // An empty file gets the same treatment as a missing one: a new version 4 file with every
    // column, no backup, and no dialog. The configured path is unchanged.
    WriteFile(settings->DBFileName, "");
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_FALSE(Exists(settings->DBFileName + ".bak"));
    EXPECT_EQ(QueryText(DbPath(), "", "select vervalue from versiontb"), "4");
    EXPECT_TRUE(HasColumn(ColumnsOf(DbPath(), "", "BirthDay"), "accountvalue"));
    EXPECT_EQ(settings->DBFileName, sandbox.root() + "/mine.dat");
}

// Files that cannot be ours are told apart before any password is asked for, and are never
// changed: the open error says why and offers another file.
TEST_F(LifecycleTest, FilesThatAreNotOursGetTheOpenErrorAndTheFileChoice) {
    const std::string jet =
        std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) + std::string(4096 - 20, '\x07');
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        int code;
        std::string reason; // the start of it
    };
    // Each maker returns a function that puts its content at the path it is given.
    const auto bytes = [](std::string content) {
        return [content](const std::string& path) { WriteFile(path, content); };
    };
    const auto fixture = [](const char* name) {
        return
            [name](const std::string& path) { fs::copy_file(kStoreFixtures + "/" + name, path); };
    };
    // The expected codes match SQLite's: 26 for not a database, 11 for corrupt, 14 for cannot
    // open. A database without a BirthDay table is refused too.
    const Case cases[] = {
        {"text file", bytes("姓名,生日\r\n张三,1980-5-17\r\n"), 26,
         "这是一个文本文件，不是数据库文件。"},
        {"Jet file", bytes(jet), 26,
         "这是Windows版的数据库文件（Jet格式），本程序不能直接打开。请在Windows版中把全部记录导出为"
         "记录文件（.ntd），再在本程序中导入。"},
        {"cut off inside a page", bytes(std::string(1000, '\x07')), 11,
         "文件长度不是整页的倍数，文件不完整或已损坏。"},
        {"damaged schema 1", fixture("damaged_schema_1.Dat"), 11,
         "数据库文件已损坏（malformed database schema"},
        {"damaged schema 2", fixture("damaged_schema_2.Dat"), 11,
         "数据库文件已损坏（malformed database schema"},
        {"another program's database",
         [](const std::string& path) {
             store::SqlDatabase db;
             db.Open(path, "", store::SqlDatabase::OpenMode::ReadWriteCreate);
             db.Exec("create table Orders(a)");
         },
         26, "文件中没有生日表BirthDay，不是Tessaly的数据库文件。"},
        {"folder", [](const std::string& path) { fs::create_directory(path); }, 14,
         "这个路径不是一个文件（可能是文件夹）。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DbPath());
        c.make(DbPath());
        // Only a regular file's bytes are kept to compare; the folder case has nothing to read.
        const std::string before = fs::is_regular_file(DbPath()) ? ReadFile(DbPath()) : "";
        ui.Clear();
        ui.AnswerFile(std::nullopt);
        // Start protection is on and the key "pw" is given, yet no password dialog may appear,
        // only the message and the file choice.
        settings->wspsah = true;
        store::TDM1 dm(*settings, ui, launcher);
        store::KeepOpensInSettings(dm);
        EXPECT_FALSE(dm.LoadDB(store::DatabaseKey("pw"), ""));
        ASSERT_EQ(ui.Log().size(), 2u);
        EXPECT_EQ(ui.Log()[0].kind, Kind::Message);
        const std::string& text = ui.Log()[0].text;
        EXPECT_TRUE(text.starts_with("打开数据文件失败:\r" + DbPath() + "\r\r错误码:" +
                                     std::to_string(c.code) + "\r原因：\r" + c.reason))
            << text;
        EXPECT_EQ(ui.Log()[1].kind, Kind::File);
        if (fs::is_regular_file(DbPath())) {
            EXPECT_EQ(ReadFile(DbPath()), before);
        }
        // No refusal makes a backup.
        EXPECT_FALSE(Exists(DbPath() + ".bak"));
    }
}

// A path longer than the system takes, made of names of allowed length.
std::string TooLongPath(const std::string& root) {
    std::string path = root;
    // Components of 200 characters, each under the 255-byte name limit, are appended until the
    // path passes 4200 characters. That exceeds the usual 4096-byte path limit.
    while (path.size() <= 4200)
        path += "/" + std::string(200, 'd');
    return path + "/BirthNty.Dat";
}

// A path that cannot even be looked at, given as the database file: the open error names the
// path and the reason in Chinese, and the user may choose another file.
TEST_F(LifecycleTest, PathsThatCannotBeLookedAtGetTheOpenError) {
    const std::string loop = sandbox.root() + "/loop.Dat";
    // A link to itself, which cannot be resolved.
    fs::create_symlink(loop, loop);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {loop, "符号链接太多，可能是一个链接的循环"},
        {sandbox.root() + "/" + std::string(300, 'n') + ".Dat", "文件名太长"},
        {TooLongPath(sandbox.root()), "文件名太长"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        settings->DBFileName = c.path;
        ui.Clear();
        ui.AnswerFile(std::nullopt);
        store::TDM1 dm(*settings, ui, launcher);
        store::KeepOpensInSettings(dm);
        EXPECT_FALSE(dm.LoadDB(store::DatabaseKey(""), ""));
        ASSERT_EQ(ui.Log().size(), 2u);
        const std::string& text = ui.Log()[0].text;
        // Each path gets code 14, and a reason naming why it could not be accessed.
        EXPECT_TRUE(text.starts_with("打开数据文件失败:\r" + c.path +
                                     "\r\r错误码:14\r原因：\r无法访问这个路径：" + c.reason))
            << text;
        EXPECT_EQ(ui.Log()[1].kind, Kind::File);
    }
}

// A plain file whose header was wiped is damaged, not encrypted with another password.
TEST_F(LifecycleTest, WipedHeaderIsDamageNotAWrongPassword) {
    MakeDatabaseFile(DbPath(), 4);
    std::string bytes = ReadFile(DbPath());
    // Zeroes the first 100 bytes, the whole SQLite header, while the pages stay as they were.
    std::fill_n(bytes.begin(), 100, '\0');
    WriteFile(DbPath(), bytes);
    ui.AnswerFile(std::nullopt);
    store::TDM1 dm(*settings, ui, launcher);
    store::KeepOpensInSettings(dm);
    // A key "pw" is given, but the message must call the file damaged with code 11 and never treat
    // it as a wrong password, and the file must not change.
    EXPECT_FALSE(dm.LoadDB(store::DatabaseKey("pw"), ""));
    ASSERT_EQ(ui.Log().size(), 2u);
    EXPECT_EQ(ui.Log()[0].kind, Kind::Message);
    EXPECT_NE(ui.Log()[0].text.find("错误码:11\r原因：\r文件开头的数据库文件头已被清零"),
              std::string::npos)
        << ui.Log()[0].text;
    EXPECT_EQ(ReadFile(DbPath()), bytes);
}

// Another program compacts the file while the manager starts: the open waits for it, then says
// that the file is being rewritten, not that the password may be wrong.
TEST_F(LifecycleTest, FileHeldByMaintenanceIsReportedAsBusy) {
    MakeDatabaseFile(DbPath(), 4);
    std::unique_ptr<platform::FileLock> maintenance;
    // The lock stays in maintenance until the test ends, so the open meets it the whole time.
    ASSERT_EQ(platform::FileLock::TakeExclusive(DbPath(), maintenance),
              platform::FileLock::Outcome::Taken);
    ui.AnswerFile(std::nullopt);
    store::TDM1 dm(*settings, ui, launcher);
    store::KeepOpensInSettings(dm);
    EXPECT_FALSE(dm.LoadDB(store::DatabaseKey(""), ""));
    ASSERT_EQ(ui.Log().size(), 2u);
    const std::string& text = ui.Log()[0].text;
    // Code 5 is SQLite's busy code; the text must also name the rewrite and end by asking the user
    // to wait or choose another file.
    EXPECT_NE(text.find("错误码:5\r"), std::string::npos) << text;
    EXPECT_NE(text.find(store::kFileBeingRewritten), std::string::npos) << text;
    EXPECT_TRUE(
        text.ends_with("请等其他程序整理完数据库或修改完密码后再试，或者指定另一个数据库文件！"))
        << text;
}

} // namespace
} // namespace tessaly::test
