#include "CipherMigration.h"

#include "FileOps.h"
#include "SqlCipher.h"
#include "platform/FileLock.h"
#include "platform/FileReplace.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace tessaly::store {

namespace fs = std::filesystem;

std::string MigrationStagingPath(const std::string& path) {
    return path + ".migrating";
}

MigrationOutcome MigrateCipherFormat(const std::string& path, std::string_view key) {
    // Two programs that open an old file for the first time at once would each copy it; the one
    // renaming its copy last would drop what the other wrote into its copy meanwhile. Only the
    // program that holds the file alone migrates; the others open the file as it is then.
    std::unique_ptr<platform::FileLock> alone;
    if (platform::FileLock::TakeExclusive(path, alone) != platform::FileLock::Outcome::Taken)
        return MigrationOutcome::NotNow;
    const std::string staged = MigrationStagingPath(path);
    // Left behind by a migration that was cut off; it never replaced the file.
    if (FileExists(staged)) RemoveFile(staged);
    try {
        SqlDatabase db;
        // Attached files are opened with the main file's flags; the staged one has to be made.
        db.Open(path, key, SqlDatabase::OpenMode::ReadWriteCreate);
        if (!db.OldCipherFormat()) return MigrationOutcome::AlreadyCurrent;
        // Held until the file is replaced, so that a program that reads the file without the
        // in-use lock (the engine's own shell) cannot write into the old file either.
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
        if (const int error = platform::ReplaceWithFile(staged, path))
            throw fs::filesystem_error("replace", staged, path,
                                       std::error_code(error, std::generic_category()));
    } catch (...) {
        if (FileExists(staged)) RemoveFile(staged);
        throw;
    }
    return MigrationOutcome::Migrated;
}

} // namespace tessaly::store
