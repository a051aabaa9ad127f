// Maintenance of the closed database file: rights repair, compaction, move and password change.
// Each closes the data module's connection, works on the file and reopens it through LoadDB, so
// the list and the queries are usable again afterwards. When a step fails the original file is
// left as it was and opened again; the error text says why. Compaction, move and password change
// replace or remove the file, so they hold it alone while they work and fail at once while
// another program (or another connection of this one) has it open.
#pragma once

#include <functional>
#include <string>

namespace tessaly::store {

class TDM1;

// Runs the long part of an operation and returns when it has ended, passing on what it throws:
// the work on the closed file and the reopen of the connection (the list query stays closed
// until the operation opens it afterwards on the caller's thread). That part touches nothing a
// window shows and speaks to the user only through UserDialogs, so a window may run it on
// another thread and keep its events going meanwhile; the default runs it in place.
using FileStepRunner = std::function<void(const std::function<void()>& step)>;
void RunInPlace(const std::function<void()>& step);

// When the file cannot be written: tells the user and grants the current user read and write
// access to it through an elevated setfacl (not waited for). Reopens the database; always true.
bool RepairDatabaseRights(TDM1& dm);

// Rewrites the file without free space, under the same password.
bool CompactDataFile(TDM1& dm, const std::string& path, const std::string& password,
                     std::string& error, const FileStepRunner& run = RunInPlace);

// Copies the file to `destination` and removes the source, or, when the destination exists and
// `overwrite` is clear, takes that file as it is and leaves the source. The destination becomes
// the configured database file.
bool MoveDataFile(TDM1& dm, const std::string& source, const std::string& password,
                  const std::string& destination, std::string& error, bool overwrite,
                  const FileStepRunner& run = RunInPlace);

// Rewrites the file under a new password (empty: no encryption). True only when the change was
// made and the database opened again with the new password.
bool ChangeDataPassword(TDM1& dm, const std::string& path, const std::string& oldPassword,
                        const std::string& newPassword, std::string& error,
                        const FileStepRunner& run = RunInPlace);

// The file opens for reading and writing and its first byte can be read.
bool IsFileWritable(const std::string& path);

// The text of a step that failed because another program has the file open.
inline constexpr char kFileInUse[] =
    "数据库文件正在被其他程序使用（例如生日管理器、提醒程序或命令行），请先关闭这些程序再试！";

// Why the in-use lock file of the database at `path` could not be used (`error`: the errno of
// the failed lock), and what to do about it.
std::string LockFileProblemText(const std::string& path, int error);

// A new empty work file beside the database file, mode 0600, named "~SM<file name>." and a unique
// ending, so the engine writes into a file no other user can read.
std::string MakeTempFileName(const std::string& databasePath);

// Removes the work files an interrupted step left beside the database file. Runs only while no
// other program has the file open, since a step that is still running keeps its work file.
void RemoveLeftoverWorkFiles(const std::string& databasePath);

} // namespace tessaly::store
