// The connection the data module's queries share. Closing it closes every query on it, so no
// query reads a file that maintenance is about to replace. While it is open it holds the file's
// in-use lock shared, so that no other program replaces or removes the file under it.
#pragma once

#include "SqlCipher.h"
#include "platform/FileLock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaly::store {

class Query;

// The file's in-use lock, held shared by a program that reads the file. Taken before the first
// byte of the file is read, so that the file read is the one at the path for as long as it is
// held: a compaction or password change replaces the file only while nobody holds it.
using InUseHold = std::unique_ptr<platform::FileLock>;

// Why a file is not opened while another program holds its in-use lock alone.
inline constexpr char kFileBeingRewritten[] =
    "数据库文件正在被其他程序整理或修改密码，请稍后再试！";

// Takes the in-use lock of `path` shared, waiting a while for another program's compaction or
// password change to end; throws SqlError(SQLITE_BUSY) when it does not. Null when no lock file
// can be made (as in a folder we may not write): nobody can replace a file in such a folder
// either, so the file is read without the lock.
InUseHold HoldInUse(const std::string& path);

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database file with the password (empty: a plain file); throws SqlError, among
    // them SQLITE_BUSY when maintenance by another program holds the file longer than it waits.
    void Open(const std::string& path, const std::string& password,
              SqlDatabase::OpenMode mode = SqlDatabase::OpenMode::ReadWrite);
    // The same under a hold the caller took before it looked at the file; the connection keeps it.
    void Open(const std::string& path, const std::string& password, InUseHold held,
              SqlDatabase::OpenMode mode = SqlDatabase::OpenMode::ReadWrite);
    void Close();
    bool Connected() const { return db_.IsOpen(); }
    // The page cache of the opens from now on (at first WholeFile).
    void SetPageCache(SqlDatabase::PageCache cache) { pageCache_ = cache; }
    SqlDatabase& Database() { return db_; }
    // SQLite's data_version of this connection: it changes when another connection (another
    // program) has committed to the file since it was last read. Throws SqlError.
    std::int64_t DataVersion();

    // Runs at the start of Close while the file is still open, so that a transaction kept open
    // across many statements (an import's) is committed rather than rolled back.
    std::function<void()> BeforeClose;

private:
    friend class Query;
    void Attach(Query* query);
    void Detach(Query* query);

    SqlDatabase db_;
    SqlDatabase::PageCache pageCache_ = SqlDatabase::PageCache::WholeFile;
    InUseHold inUse_;
    std::vector<Query*> queries_;
};

} // namespace tessaly::store
