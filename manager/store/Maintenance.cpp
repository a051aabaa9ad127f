#include "Maintenance.h"

#include "FileOps.h"
#include "Settings.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "platform/Launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tessaly::store {

namespace {

namespace fs = std::filesystem;

// Puts the staged file in the place of `target` in one rename, so that `target` is either the
// old file or the new one, never half of each. The copy sits next to `target` first because a
// rename cannot cross file systems.
void ReplaceFile(const std::string& staged, const std::string& target) {
    const std::string sibling = target + ".~new";
    try {
        fs::copy_file(staged, sibling, fs::copy_options::overwrite_existing);
        const int fd = ::open(sibling.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) {
            const std::error_code ec(errno, std::generic_category());
            if (fd >= 0) ::close(fd);
            throw fs::filesystem_error("cannot write", sibling, ec);
        }
        ::close(fd);
        fs::permissions(sibling, fs::status(target).permissions());
        fs::rename(sibling, target);
    } catch (...) {
        RemoveFile(sibling);
        throw;
    }
}

// Writes every table of the file at `path` (opened with `key`) into a new file at `staged` under
// `newKey` (empty: not encrypted), then puts it in place of the file. While this runs the file is
// locked, so a program still working in it makes the step fail instead of losing its changes.
void RewriteFile(const std::string& path, const std::string& key, const std::string& newKey) {
    const std::string staged = MakeTempFileName();
    try {
        if (!FileExists(path)) throw std::runtime_error("no such file: " + path);
        SqlDatabase db;
        // Attached files are opened with the main file's flags; the staged one has to be made.
        db.Open(path, key, SqlDatabase::OpenMode::ReadWriteCreate);
        db.Exec("PRAGMA main.locking_mode=EXCLUSIVE");
        db.Exec("BEGIN EXCLUSIVE");
        db.Exec("COMMIT");
        SqlStatement attach = db.Prepare("ATTACH DATABASE ?1 AS rewritten KEY ?2");
        attach.Bind(1, staged);
        attach.Bind(2, newKey);
        attach.Step();
        db.Exec("SELECT sqlcipher_export('rewritten')");
        db.Exec("DETACH DATABASE rewritten");
        ReplaceFile(staged, path);
    } catch (...) {
        RemoveFile(staged);
        throw;
    }
    RemoveFile(staged);
}

// Rewrites the closed file under `newKey` and reopens the database: with the new key when the
// rewrite worked, with the old one otherwise.
bool RewriteAndReopen(TDM1& dm, const std::string& path, const std::string& key,
                      const std::string& newKey, std::string& error) {
    dm.TotalADOConnection.Close();
    bool done = false;
    try {
        RewriteFile(path, key, newKey);
        done = true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    const bool reopened = dm.LoadDB(done ? newKey : key, "");
    return done && reopened;
}

std::string ConfiguredPath(TDM1& dm) {
    return dm.Settings().GetConnectionParams(dm.Settings().wsp).path;
}

} // namespace

bool IsFileWritable(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return false;
    char first = 0;
    return static_cast<bool>(file.read(&first, 1));
}

std::string MakeTempFileName() {
    std::error_code ec;
    std::string folder = fs::temp_directory_path(ec).string();
    if (ec || folder.empty()) folder = "/tmp";
    std::string pattern = folder + "/~SMXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot make a temporary file in " + folder);
    ::close(fd);
    // Only the name is wanted; the file itself goes again at once.
    RemoveFile(pattern);
    return pattern;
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
        const std::string grant = "u:" + std::to_string(::getuid()) + ":rw";
        launcher.StartElevated("setfacl", {"-m", grant, path}, false);
    }
    dm.LoadDB(dm.Settings().wsp, "");
    return true;
}

bool CompactDataFile(TDM1& dm, const std::string& path, const std::string& password,
                     std::string& error) {
    return RewriteAndReopen(dm, path, password, password, error);
}

bool MoveDataFile(TDM1& dm, const std::string& source, const std::string& password,
                  const std::string& destination, std::string& error, bool overwrite) {
    dm.TotalADOConnection.Close();
    bool done = false;
    try {
        if (overwrite || !fs::exists(destination)) {
            std::error_code copyError;
            done = CopyFileTo(source, destination, true, copyError);
            if (done)
                RemoveFile(source);
            else
                error = copyError.message();
        } else {
            done = true;
        }
    } catch (const std::exception& e) {
        error = e.what();
        done = false;
    }
    if (done) dm.Settings().DBFileName = destination;
    const bool reopened = dm.LoadDB(password, "");
    return done && reopened;
}

bool ChangeDataPassword(TDM1& dm, const std::string& path, const std::string& oldPassword,
                        const std::string& newPassword, std::string& error) {
    return RewriteAndReopen(dm, path, oldPassword, newPassword, error);
}

} // namespace tessaly::store
