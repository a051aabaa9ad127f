#include "ImportTransaction.h"

#include <sqlcipher/sqlite3.h>

namespace tessaly::interchange {

ImportTransaction::ImportTransaction(store::SqlDatabase& db) : db_(db) {
    db_.Exec("BEGIN IMMEDIATE");
    open_ = true;
}

ImportTransaction::~ImportTransaction() {
    if (!open_) return;
    try {
        Commit();
    } catch (const store::SqlError&) {
        // The exception that ends the import is already on its way to the caller.
    }
}

long long ImportTransaction::Commit() {
    open_ = false;
    const long long pending = pending_;
    pending_ = 0;
    // Some errors (a full disk, an I/O error) make the engine roll the whole transaction back;
    // then there is nothing left to commit, and the records since the last commit are gone.
    if (sqlite3_get_autocommit(db_.Handle()) != 0) return pending;
    db_.Exec("COMMIT");
    return 0;
}

long long ImportTransaction::Checkpoint() {
    const long long lost = Commit();
    db_.Exec("BEGIN IMMEDIATE");
    open_ = true;
    return lost;
}

} // namespace tessaly::interchange
