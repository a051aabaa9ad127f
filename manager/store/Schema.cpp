#include "Schema.h"

#include "SqlCipher.h"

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
    db.Exec("BEGIN");
    db.Exec(kCreateBirthDay);
    db.Exec(kCreateVersionTable);
    db.Exec(InsertVersionStatement(CurrentSchemaVersion));
    db.Exec(kCreateNameIndex);
    db.Exec("COMMIT");
}

} // namespace tessaly::store
