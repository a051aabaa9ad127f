// Compaction, password change and move of the database file, each with the failure that leaves
// the original file untouched and open again.
#include "FileOps.h"
#include "Maintenance.h"
#include "StoreFixture.h"

#include <filesystem>

namespace tessaly::test {
namespace {

namespace fs = std::filesystem;

class MaintenanceTest : public StoreFixture {
protected:
    MaintenanceTest() {
        sandbox.SetEnv("TMPDIR", tmp);
        fs::create_directories(tmp);
    }

    void Open(const std::string& password, int rows) {
        MakeDatabaseFile(DbPath(), 4, password);
        ASSERT_TRUE(Dm().LoadDB(password, ""));
        store::SqlDatabase& db = Dm().TotalADOConnection.Database();
        db.Exec("BEGIN");
        for (int i = 0; i < rows; ++i)
            db.Exec("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian,FCaption) values('人" +
                    std::to_string(i) + "',2000,1,1,1,'" + std::string(200, 'x') + "')");
        db.Exec("COMMIT");
    }

    // Another program in the middle of reading the file.
    std::unique_ptr<store::SqlDatabase> HoldReadLock(const std::string& password) {
        auto other = std::make_unique<store::SqlDatabase>();
        other->Open(DbPath(), password);
        other->Exec("BEGIN");
        other->Exec("select count(*) from BirthDay");
        return other;
    }

    bool TempFolderEmpty() const { return fs::is_empty(tmp); }
    bool NoStagingLeft() const { return !Exists(DbPath() + ".~new"); }

    std::string tmp = sandbox.root() + "/tmp";
    std::string error;
};

TEST_F(MaintenanceTest, CompactionShrinksAndKeepsEveryRecord) {
    for (const std::string password : {"", "pw"}) {
        SCOPED_TRACE(password);
        fs::remove(DbPath());
        Open(password, 500);
        Dm().TotalADOConnection.Database().Exec("delete from BirthDay where IID > 2");
        const auto before = fs::file_size(DbPath());

        ASSERT_TRUE(store::CompactDataFile(Dm(), DbPath(), password, error)) << error;
        EXPECT_LT(fs::file_size(DbPath()), before / 4);
        EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 2);
        // Numbers of deleted rows are not handed out again.
        store::TPersonInfoRecord r;
        r.FName = "新";
        r.BYear = r.BMonth = r.BDay = "1";
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
        EXPECT_EQ(QueryText(DbPath(), password, "select IID from BirthDay where FName='新'"), "502");
        EXPECT_TRUE(TempFolderEmpty());
        EXPECT_TRUE(NoStagingLeft());
    }
}

TEST_F(MaintenanceTest, CompactionWhileAnotherProgramReadsLeavesTheFile) {
    Open("pw", 10);
    const std::string bytes = ReadFile(DbPath());
    auto reader = HoldReadLock("pw");
    EXPECT_FALSE(store::CompactDataFile(Dm(), DbPath(), "pw", error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(DbPath()), bytes);
    EXPECT_TRUE(Dm().BtdNtyADOQuery.Active());
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 11);
    EXPECT_TRUE(TempFolderEmpty());
}

struct PasswordChange {
    std::string from, to;
};

TEST_F(MaintenanceTest, PasswordChangeRewritesTheFile) {
    for (const auto& c : {PasswordChange{"", "新密码"}, PasswordChange{"old", "new'\""},
                          PasswordChange{"old", ""}}) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        fs::remove(DbPath());
        Open(c.from, 3);
        ASSERT_TRUE(store::ChangeDataPassword(Dm(), DbPath(), c.from, c.to, error)) << error;
        EXPECT_EQ(QueryText(DbPath(), c.to, "select count(*) from BirthDay"), "4");
        const std::string bytes = ReadFile(DbPath());
        EXPECT_EQ(bytes.find("旧人") == std::string::npos, !c.to.empty());
        EXPECT_EQ(settings->wsp, c.to);
        EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 4);
        EXPECT_TRUE(ui.Log().empty());
        EXPECT_TRUE(TempFolderEmpty());
    }
}

TEST_F(MaintenanceTest, FailedPasswordChangeKeepsTheOldPassword) {
    Open("old", 3);
    const std::string bytes = ReadFile(DbPath());
    {
        auto reader = HoldReadLock("old");
        EXPECT_FALSE(store::ChangeDataPassword(Dm(), DbPath(), "old", "new", error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(DbPath()), bytes);
    EXPECT_EQ(settings->wsp, "old");
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 4);
    EXPECT_TRUE(NoStagingLeft());
}

TEST_F(MaintenanceTest, MoveMakesTheDestinationTheDatabase) {
    Open("pw", 2);
    const std::string source = DbPath();
    const std::string destination = sandbox.root() + "/moved.dat";
    ASSERT_TRUE(store::MoveDataFile(Dm(), source, "pw", destination, error, false)) << error;
    EXPECT_FALSE(Exists(source));
    EXPECT_EQ(settings->DBFileName, destination);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 3);
}

TEST_F(MaintenanceTest, MoveOntoAnExistingFileTakesItUnchanged) {
    Open("", 2);
    const std::string source = DbPath();
    const std::string destination = sandbox.root() + "/there.dat";
    MakeDatabaseFile(destination, 4);
    const std::string destinationBytes = ReadFile(destination);
    ASSERT_TRUE(store::MoveDataFile(Dm(), source, "", destination, error, false)) << error;
    EXPECT_TRUE(Exists(source));
    EXPECT_EQ(ReadFile(destination), destinationBytes);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);
}

TEST_F(MaintenanceTest, FailedMoveKeepsTheSourceAsTheDatabase) {
    Open("", 2);
    const std::string source = DbPath();
    EXPECT_FALSE(store::MoveDataFile(Dm(), source, "", sandbox.root() + "/no/such/x.dat", error, true));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(Exists(source));
    EXPECT_EQ(settings->DBFileName, source);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 3);
    // Moving a file onto itself must not delete it either.
    EXPECT_FALSE(store::MoveDataFile(Dm(), source, "", source, error, true));
    EXPECT_TRUE(Exists(source));
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 3);
}

TEST_F(MaintenanceTest, TemporaryNamesAreFreshAndFree) {
    const std::string a = store::MakeTempFileName(), b = store::MakeTempFileName();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.starts_with(tmp + "/~SM"));
    EXPECT_FALSE(Exists(a));
}

TEST_F(MaintenanceTest, WritableMeansOpenForWritingWithAFirstByte) {
    WriteFile(tmp + "/empty", "");
    WriteFile(tmp + "/one", "x");
    EXPECT_FALSE(store::IsFileWritable(tmp + "/missing"));
    EXPECT_FALSE(store::IsFileWritable(tmp + "/empty"));
    EXPECT_TRUE(store::IsFileWritable(tmp + "/one"));
    fs::remove(tmp + "/empty");
    fs::remove(tmp + "/one");
}

} // namespace
} // namespace tessaly::test
