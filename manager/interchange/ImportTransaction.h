// The one transaction an import stores its records in, so a large file does not pay a commit
// per record. What was stored stays when the import ends early.
#pragma once

#include "SqlCipher.h"

namespace tessaly::interchange {

class ImportTransaction {
public:
    explicit ImportTransaction(store::SqlDatabase& db);
    // Commits when an exception ends the import, keeping what was stored before it.
    ~ImportTransaction();
    ImportTransaction(const ImportTransaction&) = delete;
    ImportTransaction& operator=(const ImportTransaction&) = delete;

    // A record was stored in the open transaction.
    void Stored() { ++pending_; }
    // Commits what is pending and opens the next transaction. Returns how many of the pending
    // records were lost because the engine had rolled the transaction back after an error.
    long long Checkpoint();
    // Commits; afterwards nothing is open. Returns the records lost as with Checkpoint.
    long long Commit();

private:
    store::SqlDatabase& db_;
    long long pending_ = 0;
    bool open_ = false;
};

} // namespace tessaly::interchange
