// Maintenance of the closed database file: rights repair, compaction, move and password change.
// Each closes the data module's connection, works on the file and reopens it through LoadDB, so
// the list and the queries are usable again afterwards. When a step fails the original file is
// left as it was and opened again; the error text says why.
#pragma once

#include <string>

namespace tessaly::store {

class TDM1;

// When the file cannot be written: tells the user and grants the current user read and write
// access to it through an elevated setfacl (not waited for). Reopens the database; always true.
bool RepairDatabaseRights(TDM1& dm);

// Rewrites the file without free space, under the same password.
bool CompactDataFile(TDM1& dm, const std::string& path, const std::string& password,
                     std::string& error);

// Copies the file to `destination` and removes the source, or, when the destination exists and
// `overwrite` is clear, takes that file as it is and leaves the source. The destination becomes
// the configured database file.
bool MoveDataFile(TDM1& dm, const std::string& source, const std::string& password,
                  const std::string& destination, std::string& error, bool overwrite);

// Rewrites the file under a new password (empty: no encryption). True only when the change was
// made and the database opened again with the new password.
bool ChangeDataPassword(TDM1& dm, const std::string& path, const std::string& oldPassword,
                        const std::string& newPassword, std::string& error);

// The file opens for reading and writing and its first byte can be read.
bool IsFileWritable(const std::string& path);

// A name for a file that does not exist yet in the system's temporary folder, prefix "~SM".
std::string MakeTempFileName();

} // namespace tessaly::store
