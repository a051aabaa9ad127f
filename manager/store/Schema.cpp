#include "Schema.h"

#include "SqlCipher.h"

#include <filesystem>

namespace tessaly::store {

std::string InsertVersionStatement(int version) {
    return "INSERT INTO versiontb(vervalue) values(" + std::to_string(version) + ")";
}

std::string UpdateVersionStatement(int version) {
    return "update versiontb set vervalue=" + std::to_string(version);
}

void CreateDatabaseFile(const std::string& path, const std::string& password) {
    SqlDatabase db;
    db.Open(path, password, SqlDatabase::OpenMode::ReadWriteCreate);
    // Like the settings file: the records are the user's alone. The engine gives its journal
    // the file's permissions.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    db.Exec("BEGIN");
    db.Exec(kCreateBirthDay);
    db.Exec(kCreateVersionTable);
    db.Exec(InsertVersionStatement(CurrentSchemaVersion));
    db.Exec(kCreateNameIndex);
    db.Exec(kCreateUpcomingIndex);
    db.Exec("COMMIT");
}

} // namespace tessaly::store
