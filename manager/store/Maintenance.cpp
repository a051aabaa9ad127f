#include "Maintenance.h"

#include "ErrorText.h"
#include "FileOps.h"
#include "Settings.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "platform/FileRights.h"
#include "platform/Launch.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace tessaly::store {

namespace {

namespace fs = std::filesystem;

std::string SystemReason(int error) {
    return DescribeSystemError({error, std::generic_category()});
}

// Holds the file alone for a step that replaces or removes it; throws the reason when it cannot.
std::unique_ptr<platform::FileLock> HoldAlone(const std::string& path) {
    std::unique_ptr<platform::FileLock> lock;
    const platform::FileLock::Outcome outcome = platform::FileLock::TakeExclusive(path, lock);
    const int reason = errno;
    switch (outcome) {
    case platform::FileLock::Outcome::Taken:
        return lock;
    case platform::FileLock::Outcome::InUse:
        throw std::runtime_error(kFileInUse);
    case platform::FileLock::Outcome::Failed:
        break;
    }
    throw std::runtime_error(LockFileProblemText(path, reason));
}

} // namespace

std::string LockFileProblemText(const std::string& path, int error) {
    using Problem = platform::FileLock::Problem;
    const std::string lockFile = platform::FileLock::LockFileOf(path);
    std::string what;
    switch (platform::FileLock::Diagnose(path, error)) {
    case Problem::Folder:
        what = "它是一个文件夹，不是锁文件。";
        break;
    case Problem::Link:
        what = "它是一个符号链接；为了安全，程序不跟随锁文件的链接。";
        break;
    case Problem::NotAFile:
        what = "它不是普通文件（可能是套接字、管道或设备）。";
        break;
    case Problem::OtherOwner:
        what = "它属于另一个用户，当前用户不能打开它。";
        break;
    case Problem::CannotCreate:
        return "无法在数据库文件所在的文件夹中创建锁文件“" + lockFile + "”：" +
               SystemReason(error) + "。请检查这个文件夹的写入权限。";
    case Problem::Other:
        what = "无法打开它：" + SystemReason(error) + "。";
        break;
    }
    return "数据库文件的锁文件“" + lockFile + "”不能使用：" + what +
           "请在没有程序使用数据库时删除它，再试一次。";
}

namespace {

// "~SM<file name>." in the folder of the database file.
std::string WorkFilePrefix(const std::string& databasePath) {
    const fs::path path(databasePath);
    return (path.parent_path() / ("~SM" + path.filename().string() + ".")).string();
}

// A work file beside a database file. It goes again when the step ends, unless it has taken the
// place of a file.
class WorkFile {
public:
    explicit WorkFile(const std::string& beside) : path_(MakeTempFileName(beside)) {}
    ~WorkFile() {
        if (!placed_) RemoveFile(path_);
    }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    const std::string& path() const { return path_; }

    // Gives the work file `rights` and puts it in place of `target` in one rename.
    void Replace(const std::string& target, fs::perms rights) {
        fs::permissions(path_, rights);
        if (const int error = platform::ReplaceWithFile(path_, target))
            throw std::runtime_error("无法替换文件“" + target + "”：" + SystemReason(error));
        placed_ = true;
    }

private:
    std::string path_;
    bool placed_ = false;
};

// Writes every table of the file at `path` (opened with `key`) into a work file under `newKey`
// (empty: not encrypted), then puts it in place of the file, with the file's rights.
void RewriteFile(const std::string& path, const std::string& key, const std::string& newKey) {
    const auto lock = HoldAlone(path);
    if (!FileExists(path)) throw std::runtime_error("数据库文件不存在：" + path);
    WorkFile staged(path);
    SqlDatabase db;
    db.Open(path, key);
    // A program that reads the file without announcing itself (the engine's own shell) makes the
    // step fail here instead of reading a file that is about to go.
    db.Exec("PRAGMA main.locking_mode=EXCLUSIVE");
    db.Exec("BEGIN EXCLUSIVE");
    db.Exec("COMMIT");
    SqlStatement attach = db.Prepare("ATTACH DATABASE ?1 AS rewritten KEY ?2");
    attach.Bind(1, staged.path());
    attach.Bind(2, newKey);
    attach.Step();
    db.Exec("SELECT sqlcipher_export('rewritten')");
    db.Exec("DETACH DATABASE rewritten");
    db.Close();
    staged.Replace(path, fs::status(path).permissions());
}

// Copies the source to the destination through a work file beside it, so an existing
// destination is never left half written, then removes the source.
void MoveFile(const std::string& source, const std::string& destination) {
    std::error_code ec;
    if (fs::equivalent(source, destination, ec))
        throw std::runtime_error("目标文件就是当前的数据库文件：" + destination);
    const auto sourceLock = HoldAlone(source);
    const auto destinationLock = HoldAlone(destination);
    WorkFile staged(destination);
    if (!CopyFileTo(source, staged.path(), true, ec))
        throw std::runtime_error("复制数据库文件失败：" + ec.message());
    staged.Replace(destination, fs::status(source).permissions());
    RemoveFile(source);
}

// After the reopen, the list is fetched again on the caller's thread, where the window reads it.
bool OpenList(TDM1& dm, bool reopened) {
    if (!reopened) return false;
    if (!dm.BtdNtyADOQuery.Active()) dm.BtdNtyADOQuery.Open();
    return true;
}

// Rewrites the closed file under `newKey` and reopens the database: with the new key when the
// rewrite worked, with the old one otherwise.

bool RewriteAndReopen(TDM1& dm, const std::string& path, const std::string& key,
                      const std::string& newKey, std::string& error, const FileStepRunner& run) {
    dm.TotalADOConnection.Close();
    bool done = false;
    bool reopened = false;
    run([&] {
        try {
            RewriteFile(path, key, newKey);
            done = true;
        } catch (const std::exception& e) {
            error = DescribeError(e);
        }
        reopened =
            dm.LoadDB(DatabaseKey(done ? newKey : key), "", TDM1::ListLoad::Skip).has_value();
    });
    return OpenList(dm, reopened) && done;
}

std::string ConfiguredPath(TDM1& dm) {
    return dm.Settings().DatabasePath();
}

} // namespace

void RunInPlace(const std::function<void()>& step) {
    step();
}

bool IsFileWritable(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return false;
    char first = 0;
    return static_cast<bool>(file.read(&first, 1));
}

std::string MakeTempFileName(const std::string& databasePath) {
    std::string path;
    if (const int error = platform::CreateWorkFile(WorkFilePrefix(databasePath), path))
        throw std::runtime_error("无法在数据库文件旁创建临时文件：" + SystemReason(error));
    return path;
}

void RemoveLeftoverWorkFiles(const std::string& databasePath) {
    std::unique_ptr<platform::FileLock> lock;
    if (platform::FileLock::TakeExclusive(databasePath, lock) != platform::FileLock::Outcome::Taken)
        return;
    const fs::path prefix(WorkFilePrefix(databasePath));
    const std::string start = prefix.filename().string();
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(prefix.parent_path(), ec)) {
        if (entry.path().filename().string().starts_with(start)) RemoveFile(entry.path().string());
    }
}

bool RepairDatabaseRights(TDM1& dm) {
    platform::Launcher& launcher = dm.Launcher();
    if (!launcher.NeedsElevation()) return true;
    dm.TotalADOConnection.Close();
    const std::string path = ConfiguredPath(dm);
    if (!IsFileWritable(path)) {
        dm.Dialogs().ShowMessage(
            "检测到数据库文件权限异常，将以管理员模式进行进行修复，请注意点击允许执行！");
        // Only the current user gets access, never everyone; the outcome is not waited for.
        const platform::ElevatedCommand grant = platform::UserAccessGrant(path);
        launcher.StartElevated(grant.program, grant.args, false);
    }
    dm.LoadDB(DatabaseKey(dm.Settings().wsp), "");
    return true;
}

bool CompactDataFile(TDM1& dm, const std::string& path, const std::string& password,
                     std::string& error, const FileStepRunner& run) {
    return RewriteAndReopen(dm, path, password, password, error, run);
}

bool MoveDataFile(TDM1& dm, const std::string& source, const std::string& password,
                  const std::string& destination, std::string& error, bool overwrite,
                  const FileStepRunner& run) {
    dm.TotalADOConnection.Close();
    bool done = false;
    bool reopened = false;
    run([&] {
        try {
            std::error_code ec;
            if (overwrite || !fs::exists(destination, ec)) MoveFile(source, destination);
            done = true;
        } catch (const std::exception& e) {
            error = DescribeError(e);
        }
        if (done) dm.Settings().DBFileName = destination;
        reopened = dm.LoadDB(DatabaseKey(password), "", TDM1::ListLoad::Skip).has_value();
    });
    return OpenList(dm, reopened) && done;
}

bool ChangeDataPassword(TDM1& dm, const std::string& path, const std::string& oldPassword,
                        const std::string& newPassword, std::string& error,
                        const FileStepRunner& run) {
    return RewriteAndReopen(dm, path, oldPassword, newPassword, error, run);
}

} // namespace tessaly::store
