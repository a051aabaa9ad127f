// Opening the birthday database: where the file is, creating it, upgrading an older file, and
// the password prompts and file choice when it does not open.
#include "CipherMigration.h"
#include "DatabaseFileKind.h"
#include "ErrorText.h"
#include "FileOps.h"
#include "Maintenance.h"
#include "RegistryEx.h"
#include "Schema.h"
#include "Settings.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "VirtualStore.h"

#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

namespace tessaly::store {

namespace {

namespace fs = std::filesystem;

constexpr char kPasswordLabel[] = "请输入密码：";
constexpr char kPasswordAgainLabel[] = "密码错误，请重新输入密码：";
// Wrong passwords typed at the open's own prompt before it gives up.
constexpr int kPasswordAttempts = 3;
constexpr char kDatabaseFilter[] = "Tessaly数据库文件|*.dat|所有文件|*.*";

// 0 when the file has no readable version row.
int ReadVersion(SqlDatabase& db) {
    try {
        SqlStatement count = db.Prepare("SELECT COUNT(*) FROM versiontb");
        if (!count.Step() || std::get<std::int64_t>(count.Column(0)) <= 0) return 0;
        SqlStatement version = db.Prepare("SELECT vervalue FROM versiontb");
        if (!version.Step()) return 0;
        const SqlValue value = version.Column(0);
        const auto* number = std::get_if<std::int64_t>(&value);
        return number ? static_cast<int>(*number) : 0;
    } catch (const SqlError&) {
        return 0;
    }
}

// Runs a step whose failure (a column or table that is already there) does not matter.
void ExecIgnoringError(SqlDatabase& db, const std::string& sql) {
    try {
        db.Exec(sql);
    } catch (const SqlError&) {
        // Ignored on purpose: the upgrade goes on without this step.
    }
}

bool HasIndex(SqlDatabase& db, const char* name) {
    // Done with before the schema changes: a statement still stepping would lock them out.
    SqlStatement has =
        db.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name=?");
    has.Bind(1, std::string(name));
    return has.Step() && has.Column(0) != SqlValue(std::int64_t{0});
}

std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The table's column names in lower case: the engine matches column names without regard to the
// case of ASCII letters.
std::set<std::string> ColumnNames(SqlDatabase& db) {
    std::set<std::string> names;
    SqlStatement info = db.Prepare("PRAGMA table_info(BirthDay)");
    while (info.Step()) {
        const SqlValue name = info.Column(1);
        if (const auto* text = std::get_if<std::string>(&name)) names.insert(AsciiLower(*text));
    }
    return names;
}

// Adds each later column the table lacks, one by one, so that one column already there never
// keeps another out. A column that cannot be added stops the open: every write would fail.
void AddMissingColumns(SqlDatabase& db) {
    const std::set<std::string> present = ColumnNames(db);
    for (const AddedColumn& column : kAddedColumns)
        if (!present.contains(AsciiLower(column.name))) db.Exec(column.addStatement);
}

// Builds the indexes a file of an earlier build lacks: the name index and the upcoming
// birthdays' key index (once each; a file that refuses writes keeps working with slower lookups,
// so a failure is ignored here).
void EnsureIndexes(SqlDatabase& db) {
    if (!HasIndex(db, kNameIndex)) {
        ExecIgnoringError(db, kDropBinaryNameIndex);
        ExecIgnoringError(db, kCreateNameIndex);
    }
    if (!HasIndex(db, kUpcomingIndex)) ExecIgnoringError(db, kCreateUpcomingIndex);
}

bool HasBirthDayTable(SqlDatabase& db) {
    SqlStatement tables = db.Prepare(
        "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='BirthDay' COLLATE NOCASE");
    return tables.Step() && tables.Column(0) != SqlValue(std::int64_t{0});
}

// The chosen file as the settings keep it: relative to the folder relative paths resolve against
// (the program folder), or absolute when it has no relative form.
std::string RelativeToBaseFolder(const std::string& path, const std::string& baseFolder) {
    std::error_code ec;
    const fs::path base = baseFolder.empty() ? fs::current_path(ec) : fs::path(baseFolder);
    const fs::path relative = fs::relative(path, base, ec);
    if (ec || relative.empty()) return path;
    return relative.string();
}

// The last line of the open-error message: a file that another program is rewriting needs no
// other file or password, only a wait.
std::string WhatToDo(int code) {
    if (code == SQLITE_BUSY)
        return "请等其他程序整理完数据库或修改完密码后再试，或者指定另一个数据库文件！";
    return "请指定数据库文件或者输入正确的密码！";
}

// Asks for the password of the encrypted file at `path` until `db` opens with it, up to three
// times; nothing when the user cancels. The last wrong password ends the open with an error.
std::optional<DatabaseKey> AskPasswordUntilItOpens(UserDialogs& dialogs, SqlDatabase& db,
                                                   const std::string& path) {
    for (int attempt = 1;; ++attempt) {
        std::optional<std::string> typed =
            dialogs.AskPassword(attempt == 1 ? kPasswordLabel : kPasswordAgainLabel);
        if (!typed) return std::nullopt;
        DatabaseKey key(std::move(*typed));
        try {
            db.Open(path, key.Reveal());
            return key;
        } catch (const SqlError& error) {
            if (!error.IsWrongPassword()) throw;
            if (attempt == kPasswordAttempts)
                throw std::runtime_error("数据库密码错误，已经输入" +
                                         std::to_string(kPasswordAttempts) +
                                         "次，无法打开数据库文件：\r" + path);
        }
    }
}

} // namespace

bool TDM1::CreateNewDatabase(const std::string& path, const DatabaseKey& password) {
    std::error_code ec;
    const bool nothingThere = fs::symlink_status(path, ec).type() == fs::file_type::not_found;
    try {
        CreateDatabaseFile(path, password.Reveal());
    } catch (const std::exception& error) {
        // A half-made file would later pass for an old one. Only what this step made goes: an
        // empty file that was there before is emptied again.
        if (nothingThere)
            RemoveFile(path);
        else if (FileExists(path))
            fs::resize_file(path, 0, ec);
        dialogs_.ShowMessage(std::string("创建数据库错误：\r") + DescribeError(error));
        return false;
    }
    return true;
}

void TDM1::MigrateOldCipherFile(const std::string& path, const DatabaseKey& password) {
    try {
        // While another program has the file open it is left as it is (MigrationOutcome::NotNow)
        // for a later open to migrate; nothing needs telling then.
        MigrateCipherFormat(path, password.Reveal());
    } catch (const std::exception& error) {
        dialogs_.ShowMessage("数据库文件转换为新的加密格式失败：\r" + path + "\r原因：" +
                             DescribeError(error) + "\r\r文件没有改动，这次仍按原来的格式打开。");
    }
}

bool TDM1::CheckDatabase(DatabaseKey& password) {
    MoveVirtualStoreCopy();
    const std::string path = settings_.DatabasePath();
    // Held from before the first byte is read: a file that compaction renames away meanwhile
    // would otherwise be read, and the engine would take the live journal of the new file for a
    // leftover of the old one and roll it back into the old one.
    InUseHold held = HoldInUse(path);
    const DatabaseFileKind kind = ClassifyDatabaseFile(path);
    if (kind == DatabaseFileKind::Missing || kind == DatabaseFileKind::Empty)
        return CreateNewDatabase(path, password);
    // The open of LoadDB meets every other file that cannot be read, says why and lets the user
    // choose another file.
    if (kind != DatabaseFileKind::Plain && kind != DatabaseFileKind::Encrypted) return true;

    // A plain file has no password, whatever the settings say.
    const DatabaseKey key = kind == DatabaseFileKind::Plain ? DatabaseKey() : password;
    SqlDatabase db;
    try {
        db.Open(path, key.Reveal());
    } catch (const SqlError& error) {
        if (kind != DatabaseFileKind::Encrypted || !error.IsWrongPassword()) return true;
        std::optional<DatabaseKey> typed = AskPasswordUntilItOpens(dialogs_, db, path);
        if (!typed) return true;
        // Whether the start asks for the password stays the user's choice: a mistyped or stale
        // password never turns the protection off.
        password = std::move(*typed);
        if (KeepSettingsHook) KeepSettingsHook(password);
    }
    if (!HasBirthDayTable(db)) return true; // not ours: never changed, LoadDB says so

    if (db.OldCipherFormat()) {
        // The migration holds the file alone; what it finds then is what counts.
        db.Close();
        held.reset();
        MigrateOldCipherFile(path, password);
        held = HoldInUse(path);
        db.Open(path, password.Reveal());
    }

    const int version = ReadVersion(db);
    if (version >= CurrentSchemaVersion) {
        // A file left in the older cipher settings (its migration failed) is used as it is.
        if (!db.OldCipherFormat()) {
            AddMissingColumns(db);
            EnsureIndexes(db);
        }
        return true;
    }

    ShowInfo("据库版本太旧，即将更新，更新前自动备份数据库，点击确定按钮后开始备份数据库！");
    const std::string backup = path + ".bak";
    std::error_code copyError;
    if (!CopyFileTo(path, backup, true, copyError))
        throw std::runtime_error("备份数据库文件失败，原因：" + DescribeSystemError(copyError));
    ShowInfo("数据库备份副本：\r" + backup);

    if (version == 0) {
        ExecIgnoringError(db, kCreateVersionTable);
        db.Exec(InsertVersionStatement(CurrentSchemaVersion));
    }
    AddMissingColumns(db);
    EnsureIndexes(db);
    db.Exec(UpdateVersionStatement(CurrentSchemaVersion));
    return true;
}

std::string TDM1::MissingConfiguredFile() const {
    const std::string path = settings_.DatabasePath();
    if (!DatabaseFileMissing(path)) return {};
    // The default file is missing only before the first run has made it.
    if (path == fs::path(SharedDataFilePath()).lexically_normal().string()) return {};
    return path;
}

bool TDM1::AskForMissingFile(const std::string& path) {
    const std::string question =
        "找不到数据库文件：\r" + path +
        "\r\r它可能在一个没有连接的磁盘上，或者已被移动、改名或删除。\r\r"
        "点击“是”选择数据库文件；\r点击“否”使用默认位置的数据库（没有时新建）：\r" +
        SharedDataFilePath() + "\r点击“取消”退出。";
    for (;;) {
        const DialogButton answer =
            dialogs_.Confirm(question, {DialogButton::Yes, DialogButton::No, DialogButton::Cancel});
        if (answer == DialogButton::No) {
            settings_.DBFileName = SharedDataFilePath();
            return true;
        }
        if (answer != DialogButton::Yes) return false;
        FileDialogRequest request;
        request.mode = FileDialogRequest::Mode::Open;
        request.filter = kDatabaseFilter;
        request.mustExist = true;
        if (const std::optional<FileChoice> choice = dialogs_.ChooseFile(request)) {
            settings_.DBFileName = RelativeToBaseFolder(choice->path, settings_.BaseFolder);
            return true;
        }
    }
}

std::optional<DatabaseKey> TDM1::LoadDB(DatabaseKey password, const std::string& ordering,
                                        ListLoad list) {
    // A file the user had is never replaced behind their back (its drive may only be away for
    // now): they choose. Only the default file is made or found without a question.
    if (const std::string missing = MissingConfiguredFile(); !missing.empty()) {
        if (!AskForMissingFile(missing)) return std::nullopt;
    } else if (DatabaseFileMissing(settings_.DatabasePath())) {
        const std::string local = ProgramFolder + kDataFileName;
        settings_.DBFileName = FileExists(local) ? local : SharedDataFilePath();
    }
    RemoveLeftoverWorkFiles(settings_.DatabasePath());

    bool carryOn = true;
    bool askPassword = false;
    bool check = true;
    for (;;) {
        TotalADOConnection.Close();
        // Another program's compaction or password change that outlasts the wait; told below.
        std::optional<SqlError> busy;
        if (check) {
            check = false;
            try {
                if (!CheckDatabase(password)) {
                    dialogs_.ShowMessage(
                        "创建数据库失败，请检查是否正常安装Microsoft.Jet.OLEDB.4.0");
                    return std::nullopt;
                }
            } catch (const SqlError& error) {
                if (error.Code() != SQLITE_BUSY) throw;
                busy = error;
            }
        }
        if (askPassword) {
            std::optional<std::string> typed = dialogs_.AskPassword(kPasswordLabel);
            if (!typed) {
                carryOn = false;
                break;
            }
            password = DatabaseKey(std::move(*typed));
        }
        const std::string path = settings_.DatabasePath();
        BtdNtyADOQuery.SetSQL(ordering.empty() ? "select * from BirthDay"
                                               : "select * from BirthDay\n" + ordering);
        FileRefusal refusal;
        try {
            if (busy) throw *busy;
            InUseHold held = HoldInUse(path);
            const DatabaseFileKind kind = ClassifyDatabaseFile(path);
            refusal = DatabaseFileRefusal(kind, path);
            if (refusal.reason.empty()) {
                // A plain file has no password, whatever was given.
                const DatabaseKey key = kind == DatabaseFileKind::Plain ? DatabaseKey() : password;
                try {
                    TotalADOConnection.Open(path, key.Reveal(), std::move(held));
                    if (HasBirthDayTable(TotalADOConnection.Database())) {
                        password = key;
                        break;
                    }
                    TotalADOConnection.Close();
                    refusal = DatabaseFileRefusal(DatabaseFileKind::Foreign, path);
                } catch (const SqlError& error) {
                    if (kind == DatabaseFileKind::Encrypted && error.IsWrongPassword()) {
                        askPassword = true;
                        continue;
                    }
                    refusal = {error.Code(), DescribeSqlError(error)};
                }
            }
        } catch (const SqlError& waited) {
            refusal = {waited.Code(), DescribeSqlError(waited)};
        }
        dialogs_.ShowMessage("打开数据文件失败:\r" + path +
                             "\r\r错误码:" + std::to_string(refusal.code) + "\r原因：\r" +
                             refusal.reason + "\r\r" + WhatToDo(refusal.code));
        FileDialogRequest request;
        request.mode = FileDialogRequest::Mode::Open;
        request.filter = kDatabaseFilter;
        const std::optional<FileChoice> choice = dialogs_.ChooseFile(request);
        if (!choice) {
            carryOn = false;
            break;
        }
        settings_.DBFileName = RelativeToBaseFolder(choice->path, settings_.BaseFolder);
        // The chosen file is made, upgraded or migrated like the configured one.
        check = true;
        askPassword = false;
    }
    if (!carryOn) return std::nullopt;
    if (KeepSettingsHook) KeepSettingsHook(password);
    if (list == ListLoad::Open && !BtdNtyADOQuery.Active()) BtdNtyADOQuery.Open();
    return password;
}

} // namespace tessaly::store
