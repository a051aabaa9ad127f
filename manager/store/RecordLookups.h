// Questions about the stored records that the record commands ask before they write: whether a
// name is taken and how many records there are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessaly::store {

class TDM1;

// The rows of a person's name: NOCASE folds ASCII letters only, as NameKey does.
inline constexpr char kSameName[] = "FName=? COLLATE NOCASE";

// Whether a record of `name` is stored (names that differ in ASCII case only are the same).
// False when the work query is busy (the user has been told).
bool FindDuplicateName(TDM1& dm, const std::string& name);

// The number of stored records; nothing when the work query is busy (the user has been told).
std::optional<std::int64_t> CountRecords(TDM1& dm);

} // namespace tessaly::store
