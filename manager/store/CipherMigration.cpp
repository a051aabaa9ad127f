#include "CipherMigration.h"

#include "FileOps.h"
#include "SqlCipher.h"

#include <filesystem>

namespace tessaly::store {

namespace fs = std::filesystem;

std::string MigrationStagingPath(const std::string& path) {
    return path + ".migrating";
}

void MigrateCipherFormat(const std::string& path, std::string_view key) {
    const std::string staged = MigrationStagingPath(path);
    // Left behind by a migration that was cut off; it never replaced the file.
    if (FileExists(staged)) RemoveFile(staged);
    try {
        SqlDatabase db;
        // Attached files are opened with the main file's flags; the staged one has to be made.
        db.Open(path, key, SqlDatabase::OpenMode::ReadWriteCreate);
        if (!db.OldCipherFormat()) return;
        // Held until the file is replaced, so that no other program writes into the old file
        // after its records were copied.
        db.Exec("PRAGMA main.locking_mode=EXCLUSIVE");
        db.Exec("BEGIN EXCLUSIVE");
        db.Exec("COMMIT");
        SqlStatement attach = db.Prepare("ATTACH DATABASE ?1 AS migrated KEY ?2");
        attach.Bind(1, staged);
        attach.Bind(2, std::string(key));
        attach.Step();
        db.Exec("PRAGMA migrated.cipher_compatibility = 4");
        db.Exec("PRAGMA migrated.synchronous = FULL");
        db.Exec("SELECT sqlcipher_export('migrated')");
        db.Exec("DETACH DATABASE migrated");
        fs::permissions(staged, fs::status(path).permissions());
        fs::rename(staged, path);
    } catch (...) {
        if (FileExists(staged)) RemoveFile(staged);
        throw;
    }
}

} // namespace tessaly::store
