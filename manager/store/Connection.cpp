/*
 * Opens the shared database under the file's in-use lock and tracks the queries on it. Open either
 * takes the lock itself or keeps one the caller took. Close runs BeforeClose, closes each attached
 * query, then closes the database, and releases the lock only after that.
 */
#include "Connection.h"

#include "Query.h"
#include "Registrations.h"

#include <sqlcipher/sqlite3.h>

namespace tessaly::store {

namespace {

// How long an open waits for another program's compaction or password change to end.
constexpr std::chrono::seconds kMaintenancePatience(10);

} // namespace

InUseHold HoldInUse(const std::string& path) {
    InUseHold held;
    // Only InUse throws; any other outcome returns whatever Share left in held, which may be null.
    if (platform::FileLock::Share(path, kMaintenancePatience, held) ==
        platform::FileLock::Outcome::InUse)
        throw SqlError(SQLITE_BUSY, kFileBeingRewritten);
    return held;
}

Connection::~Connection() {
    Close();
    // Iterates over a copy so that the list may change while each query is cut loose.
    for (Query* q : std::vector<Query*>(queries_))
        q->SetConnection(nullptr);
}

void Connection::Open(const std::string& path, const std::string& password,
                      SqlDatabase::OpenMode mode) {
    Close();
    Open(path, password, HoldInUse(path), mode);
}

void Connection::Open(const std::string& path, const std::string& password, InUseHold held,
                      SqlDatabase::OpenMode mode) {
    Close();
    inUse_ = std::move(held);
    try {
        db_.Open(path, password, mode, pageCache_);
    } catch (...) {
        // A failed open keeps no lock on a file that nothing reads.
        inUse_.reset();
        throw;
    }
}

void Connection::Close() {
    // Only when a database is open, so closing a closed connection calls nothing.
    if (BeforeClose && db_.IsOpen()) BeforeClose();
    for (Query* q : queries_)
        q->Close();
    db_.Close();
    // The lock goes last, so maintenance cannot replace the file while it is still read.
    inUse_.reset();
}

std::int64_t Connection::DataVersion() {
    SqlStatement statement = db_.Prepare("PRAGMA data_version");
    if (!statement.Step()) throw SqlError(SQLITE_ERROR, "PRAGMA data_version returned no row");
    return std::get<std::int64_t>(statement.Column(0));
}

void Connection::Attach(Query* query) {
    AddOnce(queries_, query);
}

void Connection::Detach(Query* query) {
    RemoveAll(queries_, query);
}

} // namespace tessaly::store
