// The record statements and the work query: texts with quotes and % stored and found unchanged,
// the duplicate test, whole-record overwrite, the busy flag and the rights repair after a refused
// write.
#include "Maintenance.h"
#include "StoreFixture.h"

#include <unistd.h>

namespace tessaly::test {
namespace {

using store::TPersonInfoRecord;

// Its texts hold quotes, % and _ and a statement-like caption, so tests can show they are stored
// and matched literally; TelNum2 and accountvalue keep their defaults.
TPersonInfoRecord Person(const std::string& name) {
    TPersonInfoRecord r;
    r.FName = name;
    r.BYear = "1988";
    r.BMonth = "-4";
    r.BDay = "12";
    r.FGregorian = false;
    r.FCaption = "'); delete from BirthDay; -- 100% _x_";
    r.TelNum1 = "13800000000";
    r.EMail1 = "a@b.c";
    r.EMail2 = "女";
    r.cardnum = "C'1";
    return r;
}

// The file made for each test already holds one row, so counts start at "1".
class RecordsTest : public StoreFixture {
protected:
    RecordsTest() {
        MakeDatabaseFile(DbPath(), 4);
        EXPECT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    }
    // Returns the count as text, read through a separate connection.
    std::string Count() { return QueryText(DbPath(), "", "select count(*) from BirthDay"); }
};

TEST_F(RecordsTest, InsertedRecordIsFoundAsItsOwnDuplicate) {
    TPersonInfoRecord r = Person("O'Brien 50%");
    ASSERT_TRUE(Dm().InsertPersonRecord(r));
    // Insert writes the stored value back into the record, so an empty accountvalue becomes "0".
    EXPECT_EQ(r.accountvalue, "0"); // empty points are stored as 0
    EXPECT_EQ(
        QueryText(DbPath(), "", "select accountvalue from BirthDay where FName='O''Brien 50%'"),
        "0");
    EXPECT_EQ(QueryText(DbPath(), "", "select FCaption from BirthDay where FName='O''Brien 50%'"),
              "'); delete from BirthDay; -- 100% _x_");
    EXPECT_EQ(QueryText(DbPath(), "", "select FGregorian from BirthDay where FName='O''Brien 50%'"),
              "0");

    TPersonInfoRecord stored;
    // 1 means a row with this name is the same person as the incoming record, and stored receives
    // that row.
    EXPECT_EQ(Dm().FindDuplicate(r.FName, r, stored), 1);
    EXPECT_TRUE(store::SamePerson(&stored, &r));
    EXPECT_EQ(stored.BMonth, "-4");
    EXPECT_EQ(stored.EMail1, "a@b.c");
    // A LIKE pattern is no name: "O'Brien 5_%" finds nobody.
    EXPECT_EQ(Dm().FindDuplicate("O'Brien 5_%", r, stored), 0);
    EXPECT_EQ(Count(), "2");
}

TEST_F(RecordsTest, DuplicateScanResults) {
    TPersonInfoRecord first = Person("张三"), second = Person("张三");
    second.BDay = "13";
    ASSERT_TRUE(Dm().InsertPersonRecord(first));
    ASSERT_TRUE(Dm().InsertPersonRecord(second));

    TPersonInfoRecord stored;
    // 0 means no row has the name, and stored is reset to empty texts, FGregorian true and
    // accountvalue "0".
    EXPECT_EQ(Dm().FindDuplicate("李四", first, stored), 0);
    EXPECT_EQ(stored.FName, "");
    EXPECT_TRUE(stored.FGregorian);
    EXPECT_EQ(stored.accountvalue, "0");

    EXPECT_EQ(Dm().FindDuplicate("张三", second, stored), 1);
    EXPECT_EQ(stored.BDay, "13");

    TPersonInfoRecord other = Person("张三");
    other.BDay = "14";
    // 2 means the name exists but no row is the same person, here BDay 14 against 12 and 13.
    EXPECT_EQ(Dm().FindDuplicate("张三", other, stored), 2);
    EXPECT_EQ(stored.BDay, "13"); // the last row read
    EXPECT_EQ(Dm().TempADOQuery.Tag, store::kTempQueryFree);
}

TEST_F(RecordsTest, StoredTextsAreNormalisedWhenRead) {
    store::SqlDatabase db;
    db.Open(DbPath(), "");
    // FGregorian -1 and padded texts are written directly, bypassing the record insert.
    db.Exec("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian,EMail1,EMail2,cardnum) "
            "values('甲',1,2,3,-1,' x@y ',' 男 ',' 7 '),('乙',1,2,3,1,'','男士',null)");
    TPersonInfoRecord stored;
    Dm().FindDuplicate("甲", Person("甲"), stored);
    EXPECT_EQ(stored.EMail1, "x@y");
    EXPECT_EQ(stored.EMail2, "男");
    EXPECT_EQ(stored.cardnum, "7");
    EXPECT_TRUE(stored.FGregorian); // any non-zero yes/no is yes
    // A NULL accountvalue read from a row gives "", unlike the "0" of the not-found reset.
    EXPECT_EQ(stored.accountvalue, "");
    Dm().FindDuplicate("乙", Person("乙"), stored);
    // An EMail2 of 男士 reads back empty, while " 男 " is trimmed to 男.
    EXPECT_EQ(stored.EMail2, "");
}

TEST(SamePersonTest, ComparesEveryFieldButEMail1) {
    const TPersonInfoRecord base = Person("x");
    EXPECT_FALSE(store::SamePerson(nullptr, &base));
    EXPECT_FALSE(store::SamePerson(&base, nullptr));
    TPersonInfoRecord copy = base;
    copy.EMail1 = "other";
    EXPECT_TRUE(store::SamePerson(&base, &copy));
    const std::vector<std::string TPersonInfoRecord::*> texts = {
        &TPersonInfoRecord::FName,       &TPersonInfoRecord::BYear,    &TPersonInfoRecord::BMonth,
        &TPersonInfoRecord::BDay,        &TPersonInfoRecord::FCaption, &TPersonInfoRecord::TelNum1,
        &TPersonInfoRecord::TelNum2,     &TPersonInfoRecord::EMail2,   &TPersonInfoRecord::cardnum,
        &TPersonInfoRecord::accountvalue};
    for (auto field : texts) {
        TPersonInfoRecord changed = base;
        // Adding one space makes the records differ, so the comparison does no trimming.
        changed.*field += " ";
        EXPECT_FALSE(store::SamePerson(&base, &changed)) << base.*field;
    }
    copy.FGregorian = !copy.FGregorian;
    EXPECT_FALSE(store::SamePerson(&base, &copy));
}

TEST_F(RecordsTest, UpdateOverwritesEveryRowOfTheName) {
    TPersonInfoRecord a = Person("王五"), b = Person("王五");
    a.accountvalue = "12";
    b.accountvalue = "30";
    Dm().InsertPersonRecord(a);
    Dm().InsertPersonRecord(b);
    TPersonInfoRecord next = Person("改名无效");
    next.BYear = "2001";
    next.FGregorian = true;
    next.FCaption = "新 'note'";
    // Every row named 王五 is overwritten except the name, which keeps 王五 rather than 改名无效, and
    // accountvalue, which keeps 12 and 30.
    ASSERT_TRUE(Dm().UpdatePersonRecord("王五", next));
    EXPECT_EQ(
        QueryText(DbPath(), "",
                  "select group_concat(BYear||'/'||FGregorian||'/'||accountvalue||'/'||FCaption) "
                  "from BirthDay where FName='王五'"),
        "2001/1/12/新 'note',2001/1/30/新 'note'");
    next.accountvalue = "5";
    ASSERT_TRUE(Dm().SavePersonRecord("王五", next, true));
    // With the flag set, the name's accountvalue sums to 10, twice the 5 given.
    EXPECT_EQ(QueryText(DbPath(), "", "select sum(accountvalue) from BirthDay where FName='王五'"),
              "10");
}

// Names match without regard to the case of ASCII letters, and only of those.
TEST_F(RecordsTest, NamesMatchIgnoringTheCaseOfAsciiLetters) {
    const struct {
        const char* stored;
        const char* asked;
        int found;
    } cases[] = {
        // found, but the name differs, so no identical record
        {"Tom Lee", "tom lee", 2},
        {"Tom Lee", "TOM LEE", 2},
        {"张三abc", "张三ABC", 2},
        {"Tom Lee", "Tom Lee", 1},
        {"Tom Lee", "Tom  Lee", 0},
        // not ASCII letters
        {"Émile", "émile", 0},
        {"ΑΒΓ", "αβγ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.asked);
        // The table is cleared so that each case has exactly one row under the name.
        Dm().TotalADOConnection.Database().Exec("DELETE FROM BirthDay");
        TPersonInfoRecord r = Person(c.stored);
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
        TPersonInfoRecord incoming = r, stored;
        incoming.FName = c.asked;
        EXPECT_EQ(Dm().FindDuplicate(c.asked, incoming, stored), c.found);
        // NameKey equality must agree with whether FindDuplicate found the name.
        EXPECT_EQ(store::NameKey(c.stored) == store::NameKey(c.asked), c.found != 0);

        TPersonInfoRecord next = Person("ignored");
        next.BYear = "2001";
        ASSERT_TRUE(Dm().UpdatePersonRecord(c.asked, next));
        // The stored name keeps its spelling.
        EXPECT_EQ(QueryText(DbPath(), "", "select FName||'/'||BYear from BirthDay"),
                  std::string(c.stored) + (c.found != 0 ? "/2001" : "/1988"));
    }
}

TEST_F(RecordsTest, NonIntegerNumberFailsAndFreesTheWorkQuery) {
    TPersonInfoRecord r = Person("坏");
    r.BYear = "19x8";
    EXPECT_THROW(Dm().InsertPersonRecord(r), store::SqlError);
    EXPECT_THROW(Dm().SavePersonRecord("坏", r, false), store::SqlError);
    EXPECT_EQ(Dm().TempADOQuery.Tag, store::kTempQueryFree);
    EXPECT_EQ(Count(), "1");
    // A value that is not an integer fails as an SqlError, without any attempt to fix the file's
    // rights.
    EXPECT_TRUE(launcher.elevated.empty());
}

TEST_F(RecordsTest, BusyWorkQueryRefusesAndChangesNothing) {
    Dm().TempADOQuery.Tag = store::kTempQueryBusy;
    TPersonInfoRecord r = Person("忙");
    EXPECT_FALSE(Dm().InsertPersonRecord(r));
    EXPECT_FALSE(Dm().ExecUpdate("BirthDay", "multiselcheck", "", "1"));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Share DB Control没有解锁！",
                                                    "Share DB Control没有解锁！"}));
    // A refused call leaves the tag as it is, and shows the message once for each call.
    EXPECT_EQ(Dm().TempADOQuery.Tag, store::kTempQueryBusy); // the holder frees it
    EXPECT_EQ(Count(), "1");
}

TEST_F(RecordsTest, ExecUpdateSetsTheMarks) {
    TPersonInfoRecord r = Person("甲");
    Dm().InsertPersonRecord(r);
    // The last argument is an SQL expression set on the rows that match the condition, so "NOT
    // multiselcheck" flips each row; an empty condition means every row, with the row already in
    // the file first.
    ASSERT_TRUE(Dm().ExecUpdate("BirthDay", "multiselcheck", "FName='甲'", "TRUE"));
    EXPECT_EQ(QueryText(DbPath(), "", "select group_concat(multiselcheck) from BirthDay"), "0,1");
    ASSERT_TRUE(Dm().ExecUpdate("BirthDay", "multiselcheck", "", "NOT multiselcheck"));
    EXPECT_EQ(QueryText(DbPath(), "", "select group_concat(multiselcheck) from BirthDay"), "1,0");
    ASSERT_TRUE(Dm().ExecUpdate("BirthDay", "multiselcheck", "", "FALSE"));
    EXPECT_EQ(QueryText(DbPath(), "", "select group_concat(multiselcheck) from BirthDay"), "0,0");
}

// A write the file refuses: the rights repair runs (here the file itself is writable, so it only
// reopens), the save reports false and the database is usable again.
TEST_F(RecordsTest, RefusedWriteRepairsAndReopens) {
    // query_only makes every write on this connection fail, as a file refusing writes would.
    Dm().TotalADOConnection.Database().Exec("PRAGMA query_only=1");
    TPersonInfoRecord r = Person("拒");
    EXPECT_FALSE(Dm().SavePersonRecord("拒", r, false));
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_TRUE(launcher.elevated.empty());
    EXPECT_TRUE(Dm().BtdNtyADOQuery.Active());
    // The repair reopened the database, which lifts query_only, so the same save now succeeds.
    EXPECT_TRUE(Dm().SavePersonRecord("拒", r, false));
    EXPECT_EQ(Count(), "2");
}

TEST_F(RecordsTest, RightsRepairGrantsOnlyTheCurrentUser) {
    // A path that cannot be opened for writing.
    settings->DBFileName = sandbox.root() + "/locked/BirthNty.Dat";
    // The answer No is for the dialog shown after the reopen fails to find the file.
    ui.Answer(DialogButton::No); // the reopen misses the file: the default one is taken
    EXPECT_TRUE(store::RepairDatabaseRights(Dm()));
    ASSERT_FALSE(ui.Log().empty());
    EXPECT_EQ(ui.Log()[0].text,
              "检测到数据库文件权限异常，将以管理员模式进行进行修复，请注意点击允许执行！");
    // The command grants read and write on the file to the current user's id and to no one else.
    EXPECT_EQ(launcher.elevated, (std::vector<std::vector<std::string>>{
                                     {"setfacl", "-m", "u:" + std::to_string(getuid()) + ":rw",
                                      sandbox.root() + "/locked/BirthNty.Dat"}}));
}

TEST_F(RecordsTest, RightsRepairWithoutElevationDoesNothing) {
    launcher.elevation = false;
    settings->DBFileName = sandbox.root() + "/locked/BirthNty.Dat";
    EXPECT_TRUE(store::RepairDatabaseRights(Dm()));
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_TRUE(launcher.elevated.empty());
    // Without elevation the repair shows nothing and launches nothing, and the connection stays
    // open.
    EXPECT_TRUE(Dm().TotalADOConnection.Connected());
}

} // namespace
} // namespace tessaly::test
