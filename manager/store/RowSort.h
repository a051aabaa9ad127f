// Sorting a data set's rows by several columns, as the list sorts them (SortOrder.h). The first
// column's collation keys are computed once per row (their first 16 bytes kept), not at each of
// the millions of comparisons a large list needs.
#pragma once

#include "RowStore.h"
#include "SortOrder.h"

#include <vector>

namespace tessaly::store {

struct SortKey {
    int column;
    bool descending;
    SortKind kind;
};

// Orders `rows` (rows of `store`) stably by the keys, the first key first.
void SortRows(const RowStore& store, const std::vector<SortKey>& keys, std::vector<int>& rows);

} // namespace tessaly::store
