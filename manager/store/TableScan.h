// Every row of table BirthDay read one at a time straight from the file instead of fetched into a
// query first: an export of a large table holds one row in memory.
#pragma once

#include "SqlCipher.h"

#include <cstdint>

namespace tessaly::store {

// A statement over every column of every row, in the order the rows are stored. Throws SqlError.
SqlStatement PrepareTableScan(SqlDatabase& db);
// How many rows the table holds. Throws SqlError.
std::uint64_t CountTableRows(SqlDatabase& db);

} // namespace tessaly::store
