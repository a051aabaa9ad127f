// Statements on single rows of table BirthDay and on its names, for the commands that look a row
// up or take it away: each runs on the data module's work query and frees it again.
#pragma once

#include "TDM1.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessaly::store {

// What a statement on one row found. Busy: the work query was in use, nothing ran and the user
// has been told (RunSQL).
enum class RowHit { Busy, Found, Absent };

// Whether the row with this IID is still in the file (another program may have deleted it).
RowHit FindPerson(TDM1& dm, std::int64_t iid);
// Whether a row of exactly this name (case and all) carries this date: year, month (negative for
// a lunar leap month) and day as stored.
RowHit FindNamedDate(TDM1& dm, const std::string& name, int year, int month, int day);
// Deletes the row with this IID; Found when a row went.
RowHit DeletePerson(TDM1& dm, std::int64_t iid);

// Tells `expect` how many names the table holds, then hands each to `take`. False when the work
// query was in use (nothing handed over).
bool ReadAllNames(TDM1& dm, const std::function<void(std::size_t count)>& expect,
                  const std::function<void(std::string_view name)>& take);

} // namespace tessaly::store
