// The database file before it is opened: what is wrong with a path the user gave, and making a
// new file.
#pragma once

#include <optional>
#include <string>

namespace tessaly::cli {

// The message for a path that cannot hold a birthday database: a folder, something that is not
// a regular file, or a file that is not a database. A missing file is wrong only when it
// `mustExist`. Nothing when the file may be a database (an encrypted one cannot be told from
// others before the password is tried).
std::optional<std::string> databaseFileProblem(const std::string& path, bool mustExist);

// Makes a new, empty birthday database at `path` with `password` (empty: none), readable by its
// owner only. An existing file is never touched. 0, or the exit code after the message.
int createDatabaseFile(const std::string& path, const std::string& password);

} // namespace tessaly::cli
