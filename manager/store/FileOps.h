// File steps of the store: copies that report failure instead of throwing, and the system's
// text for the failure.
#pragma once

#include <string>
#include <system_error>

namespace tessaly::store {

bool FileExists(const std::string& path);
// Copies `from` to `to`, replacing `to` when `overwrite` is set; the error in `error`.
bool CopyFileTo(const std::string& from, const std::string& to, bool overwrite,
                std::error_code& error);
// Removes the file; a missing file counts as removed.
bool RemoveFile(const std::string& path);
// Today's local date as "yyyymmdd".
std::string TodayStamp();

} // namespace tessaly::store
