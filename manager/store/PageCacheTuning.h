// Sizes of what a connection keeps in memory, for work that reads a file differently from the
// list: an export that reads each page once, a reader that only reads.
#pragma once

#include "SqlCipher.h"

#include <cstdint>

namespace tessaly::store {

// Runs a stretch of work with the connection's page cache at `kib` KiB and gives the connection
// its own size back when it ends: a scan that reads each page once gains nothing from a cache
// sized to hold the whole file, which would only grow the process by the file's size. Throws
// SqlError when the size cannot be set.
class ScopedPageCache {
public:
    ScopedPageCache(SqlDatabase& db, std::int64_t kib);
    ~ScopedPageCache();
    ScopedPageCache(const ScopedPageCache&) = delete;
    ScopedPageCache& operator=(const ScopedPageCache&) = delete;

private:
    SqlDatabase& db_;
    std::int64_t before_; // as the engine reports it: pages, or KiB when negative
};

// Lets the connection read a plain file through a memory map of up to `bytes` rather than
// copying it page by page (the cipher reads an encrypted file as before). Throws SqlError.
void MapFileIntoMemory(SqlDatabase& db, std::int64_t bytes);

} // namespace tessaly::store
