#include "Connection.h"

#include "Query.h"
#include "Registrations.h"

#include <sqlcipher/sqlite3.h>

namespace tessaly::store {

namespace {

// How long an open waits for another program's compaction or password change to end.
constexpr std::chrono::seconds kMaintenancePatience(10);

} // namespace

Connection::~Connection() {
    Close();
    for (Query* q : std::vector<Query*>(queries_)) q->SetConnection(nullptr);
}

void Connection::Open(const std::string& path, const std::string& password,
                      SqlDatabase::OpenMode mode) {
    Close();
    // Failed (no lock file can be made, as in a folder we may not write) is ignored on purpose:
    // nobody can replace a file in such a folder either, so the file is opened without the lock.
    if (platform::FileLock::Share(path, kMaintenancePatience, inUse_) ==
        platform::FileLock::Outcome::InUse)
        throw SqlError(SQLITE_BUSY, "数据库文件正在被其他程序整理或修改密码，请稍后再试！");
    try {
        db_.Open(path, password, mode, pageCache_);
    } catch (...) {
        inUse_.reset();
        throw;
    }
}

void Connection::Close() {
    if (BeforeClose && db_.IsOpen()) BeforeClose();
    for (Query* q : queries_) q->Close();
    db_.Close();
    inUse_.reset();
}

std::int64_t Connection::DataVersion() {
    SqlStatement statement = db_.Prepare("PRAGMA data_version");
    if (!statement.Step()) throw SqlError(SQLITE_ERROR, "PRAGMA data_version returned no row");
    return std::get<std::int64_t>(statement.Column(0));
}

void Connection::Attach(Query* query) { AddOnce(queries_, query); }

void Connection::Detach(Query* query) { RemoveAll(queries_, query); }

} // namespace tessaly::store
