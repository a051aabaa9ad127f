#include "ImportTransaction.h"

#include <sqlcipher/sqlite3.h>

#include <utility>

namespace tessaly::interchange {

ImportTransaction::ImportTransaction(store::Connection& connection) : connection_(connection) {
    Begin();
    connection_.BeforeClose = [this] {
        const long long pending = pending_;
        try {
            lostAtClose_ += CommitPending();
        } catch (const store::SqlError&) {
            // The file took no commit, and closing rolls the records back: they are lost.
            lostAtClose_ += pending;
        }
    };
}

ImportTransaction::~ImportTransaction() {
    connection_.BeforeClose = nullptr;
    try {
        CommitPending();
    } catch (const store::SqlError&) {
        // The exception that ends the import is already on its way to the caller.
    }
}

void ImportTransaction::Begin() {
    try {
        connection_.Database().Exec("BEGIN IMMEDIATE");
        open_ = true;
    } catch (const store::SqlError& error) {
        if (error.Code() != SQLITE_READONLY) throw;
        // Ignored on purpose: the records go in one by one, and the first refused one repairs
        // the file's rights and asks whether to go on.
    }
}

long long ImportTransaction::CommitPending() {
    if (!open_) return 0;
    open_ = false;
    const long long pending = std::exchange(pending_, 0);
    // Some errors (a full disk, an I/O error) make the engine roll the whole transaction back;
    // then there is nothing left to commit, and the records since the last commit are gone.
    if (sqlite3_get_autocommit(connection_.Database().Handle()) != 0) return pending;
    connection_.Database().Exec("COMMIT");
    return 0;
}

long long ImportTransaction::Commit() {
    return std::exchange(lostAtClose_, 0) + CommitPending();
}

long long ImportTransaction::Checkpoint() {
    const long long lost = Commit();
    Begin();
    return lost;
}

} // namespace tessaly::interchange
