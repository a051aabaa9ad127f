// The transaction an import stores its records in, so a large file does not pay a commit per
// record. What was stored stays when the import ends early, and when the connection closes in the
// middle of it (the rights repair after a refused write closes and reopens it).
#pragma once

#include "Connection.h"

namespace tessaly::interchange {

class ImportTransaction {
public:
    // Begins the transaction; a file that refuses writes gets none, so that each record's
    // refused write reaches the store's rights repair. Other errors (another program keeps the
    // file locked) throw.
    explicit ImportTransaction(store::Connection& connection);
    // Commits, keeping what was stored also when an exception ends the import.
    ~ImportTransaction();
    ImportTransaction(const ImportTransaction&) = delete;
    ImportTransaction& operator=(const ImportTransaction&) = delete;

    // A record was stored in the open transaction.
    void Stored() { ++pending_; }
    // Commits what is pending and begins the next transaction. Returns how many of the pending
    // records were lost because the engine had rolled the transaction back after an error.
    long long Checkpoint();
    // Commits; afterwards nothing is open. Returns the records lost as with Checkpoint.
    long long Commit();

private:
    void Begin();
    // Commits the open transaction; returns the records the engine had rolled back.
    long long CommitPending();

    store::Connection& connection_;
    long long pending_ = 0;
    long long lostAtClose_ = 0;
    bool open_ = false;
};

} // namespace tessaly::interchange
