#include "PageCacheTuning.h"

#include <string>
#include <variant>

namespace tessaly::store {

ScopedPageCache::ScopedPageCache(SqlDatabase& db, std::int64_t kib) : db_(db), before_(-kib) {
    SqlStatement size = db_.Prepare("PRAGMA cache_size");
    if (size.Step()) {
        const SqlValue value = size.Column(0);
        if (const auto* n = std::get_if<std::int64_t>(&value)) before_ = *n;
    }
    db_.Exec("PRAGMA cache_size=-" + std::to_string(kib));
}

ScopedPageCache::~ScopedPageCache() {
    try {
        db_.Exec("PRAGMA cache_size=" + std::to_string(before_));
    } catch (const SqlError&) {
        // Only a connection that is gone refuses it, and its cache no longer matters.
    }
}

void MapFileIntoMemory(SqlDatabase& db, std::int64_t bytes) {
    db.Exec("PRAGMA mmap_size=" + std::to_string(bytes));
}

} // namespace tessaly::store
