// Compaction, password change and move of the database file, each with the failure that leaves
// the original file untouched and open again.
#include "FileOps.h"
#include "Maintenance.h"
#include "StoreFixture.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace tessaly::test {
namespace {

namespace fs = std::filesystem;

// A Unix socket file at `path`, as a program that listens on one leaves it.
void MakeSocket(const std::string& path) {
    // Binding this socket to the path creates the socket file, and closing the descriptor
    // afterwards leaves that file on disk, which is all the lock-file case needs.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The strict bound keeps at least one zeroed byte after the copied path, so the name stays
    // terminated; a sandbox path that is too long fails the test instead of being cut short.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

// Fixture that points TMPDIR at a sandbox folder, then builds, fills and locks the database file
// around the maintenance steps; `error` receives each step's message.
class MaintenanceTest : public StoreFixture {
protected:
    MaintenanceTest() {
        // The steps' temporary files land in this folder, so TempFolderEmpty can tell whether a
        // step left any behind.
        sandbox.SetEnv("TMPDIR", tmp);
        fs::create_directories(tmp);
    }

    // Builds a new file with the given password, loads it and adds `rows` people in one
    // transaction. The file already holds one row of its own, so the list then counts rows + 1 (10
    // gives 11). The 200-character captions give compaction space to reclaim.
    void Open(const std::string& password, int rows) {
        MakeDatabaseFile(DbPath(), 4, password);
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(password), ""));
        store::SqlDatabase& db = Dm().TotalADOConnection.Database();
        db.Exec("BEGIN");
        for (int i = 0; i < rows; ++i)
            db.Exec("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian,FCaption) values('人" +
                    std::to_string(i) + "',2000,1,1,1,'" + std::string(200, 'x') + "')");
        db.Exec("COMMIT");
    }

    // Another program in the middle of reading the file.
    std::unique_ptr<store::SqlDatabase> HoldReadLock(const std::string& password) {
        // A second connection, separate from Dm(), so the lock belongs to another holder.
        auto other = std::make_unique<store::SqlDatabase>();
        other->Open(DbPath(), password);
        // The select runs inside an open transaction, so the read is still in progress when this
        // returns and ends only when the caller drops the returned object.
        other->Exec("BEGIN");
        other->Exec("select count(*) from BirthDay");
        return other;
    }

    bool TempFolderEmpty() const { return fs::is_empty(tmp); }
    // True when no file named the database path plus ".~new" is left beside the database.
    bool NoStagingLeft() const { return !Exists(DbPath() + ".~new"); }

    std::string tmp = sandbox.root() + "/tmp";
    // Filled by the store steps with their failure message; loops clear it before each case so
    // that an earlier message cannot satisfy a later check.
    std::string error;
};

TEST_F(MaintenanceTest, CompactionShrinksAndKeepsEveryRecord) {
    // One pass on an unencrypted file and one on an encrypted file; removing the file first gives
    // each pass a new database.
    for (const std::string password : {"", "pw"}) {
        SCOPED_TRACE(password);
        fs::remove(DbPath());
        Open(password, 500);
        // Of the 501 rows, this keeps IIDs 1 and 2, which are the file's own row and 人0.
        Dm().TotalADOConnection.Database().Exec("delete from BirthDay where IID > 2");
        const auto before = fs::file_size(DbPath());
        // Unusual rights (owner read-write, group read) that the rewritten file must carry over.
        const auto rights = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
        fs::permissions(DbPath(), rights);

        ASSERT_TRUE(store::CompactDataFile(Dm(), DbPath(), password, error)) << error;
        // With 499 of 501 rows gone, the rewrite has to bring the file under a quarter of its
        // size.
        EXPECT_LT(fs::file_size(DbPath()), before / 4);
        EXPECT_EQ(fs::status(DbPath()).permissions(), rights);
        EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 2);
        // Numbers of deleted rows are not handed out again.
        store::TPersonInfoRecord r;
        r.FName = "新";
        r.BYear = r.BMonth = r.BDay = "1";
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
        // The 500 inserts reached IID 501, so the new row must get 502 rather than reuse 3, even
        // though compaction rewrote the table.
        EXPECT_EQ(QueryText(DbPath(), password, "select IID from BirthDay where FName='新'"),
                  "502");
        EXPECT_TRUE(TempFolderEmpty());
        EXPECT_TRUE(NoStagingLeft());
    }
}

TEST_F(MaintenanceTest, CompactionWhileAnotherProgramReadsLeavesTheFile) {
    Open("pw", 10);
    const std::string bytes = ReadFile(DbPath());
    // The open read makes compaction fail with a "locked" message, and the file's bytes must stay
    // as they were.
    auto reader = HoldReadLock("pw");
    EXPECT_FALSE(store::CompactDataFile(Dm(), DbPath(), "pw", error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(DbPath()), bytes);
    // The list query is open again with all 11 rows (10 added plus the file's own).
    EXPECT_TRUE(Dm().BtdNtyADOQuery.Active());
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 11);
    EXPECT_TRUE(TempFolderEmpty());
}

// Another program holds the file open without reading it at the moment: every step that replaces
// or removes the file refuses at once, and the other program goes on reading the live file.
TEST_F(MaintenanceTest, StepsThatReplaceTheFileRefuseWhileAnotherProgramHasItOpen) {
    Open("pw", 10);
    const std::string path = DbPath();
    const std::string destination = sandbox.root() + "/moved.dat";
    // Each case pairs a step name for the trace with a call that runs that step on `path` and
    // writes its message into the given string.
    const struct {
        const char* step;
        std::function<bool(std::string&)> run;
    } cases[] = {
        {"compact", [&](std::string& e) { return store::CompactDataFile(Dm(), path, "pw", e); }},
        {"password",
         [&](std::string& e) { return store::ChangeDataPassword(Dm(), path, "pw", "new", e); }},
        {"move",
         [&](std::string& e) {
             return store::MoveDataFile(Dm(), path, "pw", destination, e, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Each case starts over: close the connection, restore the path that a successful move
        // changed, and recreate the file, so a password change or move from the previous pass does
        // not carry over.
        Dm().TotalADOConnection.Close();
        settings->DBFileName = path;
        fs::remove(path);
        Open("pw", 10);
        const std::string bytes = ReadFile(path);
        // Unlike HoldReadLock, this connection only opens the file and runs nothing, yet the step
        // must still refuse.
        auto other = std::make_unique<store::Connection>();
        other->Open(path, "pw");
        error.clear();
        EXPECT_FALSE(c.run(error));
        EXPECT_EQ(error, "数据库文件正在被其他程序使用（例如生日管理器、提醒程序或命令行），请先关"
                         "闭这些程序再试！");
        EXPECT_EQ(ReadFile(path), bytes);
        EXPECT_FALSE(Exists(destination));
        EXPECT_EQ(settings->DBFileName, path);
        EXPECT_EQ(settings->wsp, "pw");
        EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 11);
        // The other program still works in the file at the path.
        other->Database().Exec("DELETE FROM BirthDay WHERE FName='人0'");
        // Deleting 人0 through the other connection leaves 10 rows at the path, which shows the
        // path is still the file that connection had open.
        EXPECT_EQ(QueryText(path, "pw", "select count(*) from BirthDay"), "10");
        // Once the other program has closed the file, the step works.
        other.reset();
        error.clear();
        // With the other connection gone, the same call must succeed. The move case is last in the
        // array, so the destination it creates never meets an earlier case's Exists check.
        EXPECT_TRUE(c.run(error)) << error;
        EXPECT_TRUE(TempFolderEmpty());
    }
}

// A lock file that cannot be used leaves the database usable, but a step that replaces the file
// is refused with a message about the lock file and what to do about it.
TEST_F(MaintenanceTest, UnusableLockFileIsNamedAndExplained) {
    const std::string lockFile = DbPath() + ".lock";
    // Each case turns the lock-file path into one kind of unusable entry and gives the explanation
    // expected inside the message; the link points at a path that does not exist.
    const struct {
        const char* name;
        std::function<void()> make;
        std::string problem;
    } cases[] = {
        {"folder", [&] { fs::create_directory(lockFile); }, "它是一个文件夹，不是锁文件。"},
        {"link", [&] { fs::create_symlink(sandbox.root() + "/elsewhere", lockFile); },
         "它是一个符号链接；为了安全，程序不跟随锁文件的链接。"},
        {"socket", [&] { MakeSocket(lockFile); }, "它不是普通文件（可能是套接字、管道或设备）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dm().TotalADOConnection.Close();
        fs::remove(DbPath());
        Open("pw", 3);
        // Made while no program holds the lock, as one left behind is met.
        Dm().TotalADOConnection.Close();
        c.make();
        const std::string bytes = ReadFile(DbPath());
        error.clear();
        EXPECT_FALSE(store::CompactDataFile(Dm(), DbPath(), "pw", error));
        // The message names the lock file's path, then the problem, then the advice to delete it.
        EXPECT_EQ(error, "数据库文件的锁文件“" + lockFile + "”不能使用：" + c.problem +
                             "请在没有程序使用数据库时删除它，再试一次。");
        EXPECT_EQ(ReadFile(DbPath()), bytes);
        // Four rows (three added plus the file's own) after the refused step, although the
        // connection was closed before it.
        EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 4);
        // fs::remove deletes the empty folder, the link itself or the socket file, so the next
        // case starts without a lock file.
        fs::remove(lockFile);
    }
}

// One row of the password table: the password the file is made with and the one it is changed to.
struct PasswordChange {
    std::string from, to;
};

TEST_F(MaintenanceTest, PasswordChangeRewritesTheFile) {
    // Cases that add a password, change it to one holding both quote characters, and remove it.
    for (const auto& c : {PasswordChange{"", "新密码"}, PasswordChange{"old", "new'\""},
                          PasswordChange{"old", ""}}) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        fs::remove(DbPath());
        Open(c.from, 3);
        ASSERT_TRUE(store::ChangeDataPassword(Dm(), DbPath(), c.from, c.to, error)) << error;
        EXPECT_EQ(QueryText(DbPath(), c.to, "select count(*) from BirthDay"), "4");
        const std::string bytes = ReadFile(DbPath());
        // The file's own row is named 旧人. Its plain text shows up in the raw bytes exactly when
        // the new password is empty.
        EXPECT_EQ(bytes.find("旧人") == std::string::npos, !c.to.empty());
        EXPECT_EQ(settings->wsp, c.to);
        EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 4);
        // A successful change shows the user no message.
        EXPECT_TRUE(ui.Log().empty());
        EXPECT_TRUE(TempFolderEmpty());
    }
}

TEST_F(MaintenanceTest, FailedPasswordChangeKeepsTheOldPassword) {
    Open("old", 3);
    const std::string bytes = ReadFile(DbPath());
    {
        // The reader lives only in this block, so its lock is released before the file and the
        // settings are checked.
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
    // Moving to a new path deletes the source and makes the destination the configured file, with
    // the same three rows.
    ASSERT_TRUE(store::MoveDataFile(Dm(), source, "pw", destination, error, false)) << error;
    EXPECT_FALSE(Exists(source));
    EXPECT_EQ(settings->DBFileName, destination);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 3);
}

TEST_F(MaintenanceTest, MoveOntoAnExistingFileTakesItUnchanged) {
    Open("", 2);
    const std::string source = DbPath();
    const std::string destination = sandbox.root() + "/there.dat";
    // An existing database without a password, holding only its own row.
    MakeDatabaseFile(destination, 4);
    const std::string destinationBytes = ReadFile(destination);
    ASSERT_TRUE(store::MoveDataFile(Dm(), source, "", destination, error, false)) << error;
    EXPECT_TRUE(Exists(source));
    EXPECT_EQ(ReadFile(destination), destinationBytes);
    // One row means the list now shows the destination's content, not the source's three rows.
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);
}

TEST_F(MaintenanceTest, FailedMoveKeepsTheSourceAsTheDatabase) {
    Open("", 2);
    const std::string source = DbPath();
    EXPECT_FALSE(
        store::MoveDataFile(Dm(), source, "", sandbox.root() + "/no/such/x.dat", error, true));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(Exists(source));
    EXPECT_EQ(settings->DBFileName, source);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 3);
    // Moving a file onto itself must not delete it either.
    EXPECT_FALSE(store::MoveDataFile(Dm(), source, "", source, error, true));
    EXPECT_TRUE(Exists(source));
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 3);
}

TEST_F(MaintenanceTest, WorkFilesArePrivateAndBesideTheDatabase) {
    // With umask 022, a plainly created file would still get group and other read; the owner-only
    // check below therefore shows that the function sets the rights itself.
    const mode_t previous = ::umask(022);
    const std::string a = store::MakeTempFileName(DbPath()), b = store::MakeTempFileName(DbPath());
    ::umask(previous);
    // Two calls in a row must give different names.
    EXPECT_NE(a, b);
    for (const std::string& name : {a, b}) {
        EXPECT_TRUE(
            name.starts_with(fs::path(DbPath()).parent_path().string() + "/~SMBirthNty.Dat."))
            << name;
        EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        // The name is reserved by an empty file.
        EXPECT_EQ(fs::file_size(name), 0u);
    }
}

// The leftovers of an interrupted compaction go at the next open, unless another program holds
// the file open: then a step may still be working in them.
TEST_F(MaintenanceTest, LeftoverWorkFilesGoAtTheNextOpen) {
    MakeDatabaseFile(DbPath(), 4);
    const std::string folder = fs::path(DbPath()).parent_path().string();
    // Names with the work-file prefix, including a journal beside one; the open should remove
    // these.
    const std::vector<std::string> leftovers = {folder + "/~SMBirthNty.Dat.a1B2c3",
                                                folder + "/~SMBirthNty.Dat.a1B2c3-journal"};
    // Names that only look similar: another prefix, a backup, and "~SM" without the rest. These
    // must survive every open.
    const std::vector<std::string> others = {folder + "/~SMother.dat.a1B2c3",
                                             folder + "/BirthNty.Dat.bak", folder + "/~SMnotes"};
    for (const auto& name : leftovers)
        WriteFile(name, "x");
    for (const auto& name : others)
        WriteFile(name, "x");
    {
        // While this connection holds the file open, loading must leave the leftovers alone.
        store::Connection other;
        other.Open(DbPath(), "");
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (const auto& name : leftovers)
            EXPECT_TRUE(Exists(name)) << name;
    }
    // By now the block has closed the other connection; reloading with no other holder removes the
    // leftovers.
    Dm().TotalADOConnection.Close();
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    for (const auto& name : leftovers)
        EXPECT_FALSE(Exists(name)) << name;
    for (const auto& name : others)
        EXPECT_TRUE(Exists(name)) << name;
}

TEST_F(MaintenanceTest, WritableMeansOpenForWritingWithAFirstByte) {
    WriteFile(tmp + "/empty", "");
    WriteFile(tmp + "/one", "x");
    // A missing file and an empty one both count as not writable; only a file with at least one
    // byte does.
    EXPECT_FALSE(store::IsFileWritable(tmp + "/missing"));
    EXPECT_FALSE(store::IsFileWritable(tmp + "/empty"));
    EXPECT_TRUE(store::IsFileWritable(tmp + "/one"));
    // Removing both leaves the temp folder as the test found it.
    fs::remove(tmp + "/empty");
    fs::remove(tmp + "/one");
}

} // namespace
} // namespace tessaly::test
