// What lies at the database path, told from the file's first bytes and its size before any key is
// tried, so that a file that cannot be ours is never taken for one with another password.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly::store {

enum class DatabaseFileKind {
    Missing,     // no file at the path (a link to a missing file counts as missing)
    NotAFile,    // a folder or another non-file
    Unreachable, // the path cannot be looked at (no right to a folder on it, a link loop, too long)
    Empty,       // 0 bytes: made like a missing file
    Plain,       // an SQLite file without password
    Encrypted,   // looks like an encrypted database: only the key can tell
    Jet,         // a Jet (Access) file of the Windows version
    Text,        // a text file
    PartialPage, // its size is not a whole number of pages: cut off or damaged
    ZeroedHead,  // its first bytes are zeros: the header of a database was wiped
    Foreign,     // a database without the birthday table (known only once it is open)
};

// How many leading bytes ClassifyDatabaseBytes looks at.
inline constexpr std::size_t kDatabaseHeadSize = 1024;

// `head` holds the first kDatabaseHeadSize bytes (fewer when the file is shorter).
DatabaseFileKind ClassifyDatabaseBytes(std::string_view head, std::uint64_t size);
// The caller holds the file's in-use lock (HoldInUse), so that the bytes read are those of the
// file that is opened afterwards.
DatabaseFileKind ClassifyDatabaseFile(const std::string& path);
// Nothing at the path; tells it without reading the file, so it needs no lock.
bool DatabaseFileMissing(const std::string& path);

// Why a file of this kind at `path` is not opened: the engine's result code that stands for it
// and a Chinese sentence for the open-error message. An empty reason for the kinds that are
// opened.
struct FileRefusal {
    int code = 0;
    std::string reason;
};
FileRefusal DatabaseFileRefusal(DatabaseFileKind kind, const std::string& path);

} // namespace tessaly::store
