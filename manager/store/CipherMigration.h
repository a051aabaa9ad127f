// Every encrypted file made before the current cipher library uses its predecessor's settings
// (1 KiB pages, SHA1 key derivation and HMAC). Such a file is rewritten once in the current
// settings, under the same password and with the same records.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::store {

enum class MigrationOutcome {
    Migrated,
    AlreadyCurrent, // the file is in the current settings (another program may have migrated it)
    NotNow,         // another program has the file open, or its lock cannot be taken: untouched
};

// Rewrites the file at `path` (encrypted with `key` in the older settings) into a new file next
// to it and, once that is on disk, puts it in its place in one rename, keeping the file's
// permissions: `path` is the old file or the new one, never half of each, also after a power
// cut, and a failure leaves the old file as it was.
// The file's in-use lock is held alone from the look at the format to the rename, so no other
// program reads or writes the old file meanwhile; the caller holds no lock on it. Throws SqlError
// or std::filesystem::filesystem_error.
MigrationOutcome MigrateCipherFormat(const std::string& path, std::string_view key);

// The name of the new file while it is written.
std::string MigrationStagingPath(const std::string& path);

} // namespace tessaly::store
