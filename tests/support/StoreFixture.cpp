/*
 * Builds a test world from the system registry and an in-memory secret store, loads the settings,
 * then points the database file at a folder inside the sandbox's data home. The data module is
 * made lazily on the first Dm() call, so a test can change the settings before any module exists.
 * The free helpers build a database file of a chosen schema version with plain SQL, then read back
 * column names, rows as pipe-joined lines, or a single value. Each file helper opens its own
 * connection with the given password and keeps nothing between calls.
 */
#include "StoreFixture.h"

#include "SettingsKeeping.h"

#include "FieldValue.h"
#include "Schema.h"

#include <filesystem>

namespace tessaly::test {

StoreFixture::StoreFixture() : registry(platform::OpenSystemRegistry()) {
    // Load runs before DBFileName is assigned, so whatever file name it loads is replaced by the
    // sandbox path on the next line.
    settings = std::make_unique<TAppSettings>(kSettingsKey, *registry, secrets);
    settings->Load();
    settings->DBFileName = sandbox.dataHome() + "/rlk2009/BirthNty.Dat";
    // The file's folder must exist before anything opens or creates the database inside it.
    std::filesystem::create_directories(sandbox.dataHome() + "/rlk2009");
    // Called on the class rather than on one database; the 100 is passed as is.
    store::SqlDatabase::SetBusyTimeout(100);
}

std::string StoreFixture::DbPath() const {
    return settings->DBFileName;
}

// dm_ is created once and then kept, so settings changed after the first call do not reach the
// module this returns.
store::TDM1& StoreFixture::Dm() {
    if (!dm_) {
        dm_ = std::make_unique<store::TDM1>(*settings, ui, launcher);
        dm_->ProgramFolder = sandbox.programFolder();
        // As the manager does.
        store::KeepOpensInSettings(*dm_);
    }
    return *dm_;
}

// Columns grow with the version. Version 0 has only the base columns and no versiontb. Version 1
// adds NotifyType and records its number. Version 3 adds multiselcheck, and version 4 adds
// cardnum, accountvalue and the two indexes. Version 2 gets the same columns as 1 but stores 2 in
// versiontb. For example, version 3 gives base + NotifyType + multiselcheck, and versiontb holds
// 3.
void MakeDatabaseFile(const std::string& path, int version, const std::string& password) {
    store::SqlDatabase db;
    db.Open(path, password, store::SqlDatabase::OpenMode::ReadWriteCreate);
    std::string columns =
        "IID INTEGER PRIMARY KEY AUTOINCREMENT,FName VarChar(50),BYear INT Default 0 NOT NULL,"
        "BMonth INT Default 0 NOT NULL,BDay INT Default 0 NOT NULL,FCaption Text,"
        "FGregorian INTEGER NOT NULL,ExtID INT default 0,TelNum1 VarChar(30),"
        "TelNum2 VarChar(30),EMail1 VarChar(80),EMail2 VarChar(80)";
    if (version >= 1) columns += ",NotifyType INT Default 0";
    if (version >= 3) columns += ",multiselcheck INTEGER Default 0";
    if (version >= 4) columns += ",cardnum VarChar(80),accountvalue INT";
    db.Exec("create table BirthDay(" + columns + ")");
    // The indexes are created only after the BirthDay table they are built on exists.
    if (version >= 4) {
        db.Exec(store::kCreateNameIndex);
        db.Exec(store::kCreateUpcomingIndex);
    }
    if (version >= 1) {
        db.Exec("create table versiontb(vervalue INT)");
        db.Exec("insert into versiontb values(" + std::to_string(version) + ")");
    }
    // Only the name and date columns are given; every other column takes its default or stays
    // empty.
    db.Exec("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian) "
            "values('旧人',1980,5,6,1)");
}

std::vector<std::string> ColumnsOf(const std::string& path, const std::string& password,
                                   const std::string& table) {
    store::SqlDatabase db;
    db.Open(path, password);
    // Column 1 of table_info is the column name, one row per column in declared order. The table
    // name is pasted into the SQL unquoted.
    store::SqlStatement info = db.Prepare("PRAGMA table_info(" + table + ")");
    std::vector<std::string> names;
    while (info.Step())
        names.push_back(store::ValueAsString(info.Column(1)));
    return names;
}

std::vector<std::string> RecordLines(store::SqlDatabase& db) {
    // The query names accountvalue, which MakeDatabaseFile adds only from version 4, so older
    // files fail here.
    store::SqlStatement rows = db.Prepare(
        "select IID,FName,BYear,BMonth,BDay,FGregorian,TelNum1,FCaption,EMail2,accountvalue "
        "from BirthDay order by IID");
    std::vector<std::string> lines;
    while (rows.Step()) {
        std::string line;
        for (int i = 0; i < rows.ColumnCount(); ++i)
            line += (i ? "|" : "") + store::ValueAsString(rows.Column(i));
        lines.push_back(line);
    }
    return lines;
}

// Each line follows RecordLines' column order. The second record has month -2 and FGregorian 0, a
// lunar leap-month date; the third has accountvalue 12.
const std::vector<std::string> kOldLibraryRecords = {
    "1|张三|1980|5|17|1|13800138000|老同学||0",
    "2|李四|2023|-2|10|0|||女|0",
    "3|Alice|2000|2|29|1||||12",
};

std::string QueryText(const std::string& path, const std::string& password,
                      const std::string& sql) {
    store::SqlDatabase db;
    db.Open(path, password);
    store::SqlStatement statement = db.Prepare(sql);
    // No row and a row whose first value reads as empty text give the same empty result.
    if (!statement.Step()) return {};
    return store::ValueAsString(statement.Column(0));
}

} // namespace tessaly::test
