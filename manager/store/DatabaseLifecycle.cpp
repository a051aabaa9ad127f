// Opening the birthday database: where the file is, creating it, upgrading an older file, and
// the password prompts and file choice when it does not open.
#include "FileOps.h"
#include "Maintenance.h"
#include "RegistryEx.h"
#include "Schema.h"
#include "Settings.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "VirtualStore.h"

#include <filesystem>
#include <stdexcept>

namespace tessaly::store {

namespace {

namespace fs = std::filesystem;

constexpr char kPasswordLabel[] = "请输入密码：";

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

// The chosen file as the settings keep it: relative to the current (program) folder.
std::string RelativeToCurrentFolder(const std::string& path) {
    std::error_code ec;
    const fs::path relative = fs::relative(path, fs::current_path(ec), ec);
    if (ec || relative.empty()) return path;
    return relative.string();
}

} // namespace

bool TDM1::CheckDatabase(std::string& password) {
    MoveVirtualStoreCopy();
    const std::string path = settings_.GetConnectionParams(password).path;

    if (!FileExists(path)) {
        try {
            CreateDatabaseFile(path, password);
        } catch (const std::exception& error) {
            // A half-made file would later pass for an old one; there was no file before.
            RemoveFile(path);
            dialogs_.ShowMessage(std::string("创建数据库错误：\r") + error.what());
            return false;
        }
        return true;
    }

    SqlDatabase db;
    try {
        db.Open(path, password);
    } catch (const SqlError& error) {
        if (!error.IsWrongPassword()) {
            // The open of LoadDB meets the same error and lets the user choose another file.
            return true;
        }
        const std::optional<std::string> typed = dialogs_.AskPassword(kPasswordLabel);
        if (!typed) return true;
        db.Open(path, *typed); // a second wrong password ends the open with its error
        settings_.wsp = *typed;
        password = *typed;
        // Asking at start is switched off only when the keyring keeps the password from now on;
        // without one the user's choice stands.
        if (settings_.KeepPassword()) settings_.wspsah = false;
        settings_.Save();
    }

    const int version = ReadVersion(db);
    if (version >= CurrentSchemaVersion) return true;

    ShowInfo("据库版本太旧，即将更新，更新前自动备份数据库，点击确定按钮后开始备份数据库！");
    const std::string backup = path + ".bak";
    std::error_code copyError;
    if (!CopyFileTo(path, backup, true, copyError))
        throw std::runtime_error("备份数据库文件失败，原因：" + copyError.message());
    ShowInfo("数据库备份副本：\r" + backup);

    if (version == 0) {
        ExecIgnoringError(db, kAddNotifyType);
        ExecIgnoringError(db, kCreateVersionTable);
        db.Exec(InsertVersionStatement(CurrentSchemaVersion));
    }
    if (version <= 2) ExecIgnoringError(db, kAddMultiSelCheck);
    if (version <= 3) {
        try {
            db.Exec(kAddCardNum);
            db.Exec(kAddAccountValue);
        } catch (const SqlError&) {
            // Ignored on purpose: a file that has cardnum already keeps going without accountvalue.
        }
    }
    ExecIgnoringError(db, kCreateNameIndex);
    db.Exec(UpdateVersionStatement(CurrentSchemaVersion));
    return true;
}

bool TDM1::LoadDB(std::string password, const std::string& ordering) {
    if (!FileExists(settings_.GetConnectionParams(password).path)) {
        const std::string local = ProgramFolder + kDataFileName;
        settings_.DBFileName = FileExists(local) ? local : SharedDataFilePath();
        settings_.Save();
    }
    RemoveLeftoverWorkFiles(settings_.GetConnectionParams(password).path);

    if (!CheckDatabase(password)) {
        dialogs_.ShowMessage("创建数据库失败，请检查是否正常安装Microsoft.Jet.OLEDB.4.0");
        return false;
    }

    bool carryOn = true;
    bool askPassword = false;
    for (;;) {
        TotalADOConnection.Close();
        if (askPassword) {
            const std::optional<std::string> typed = dialogs_.AskPassword(kPasswordLabel);
            if (!typed) {
                carryOn = false;
                break;
            }
            password = *typed;
        }
        const DatabaseOpenParams params = settings_.GetConnectionParams(password);
        BtdNtyADOQuery.SetSQL(ordering.empty() ? "select * from BirthDay"
                                               : "select * from BirthDay\n" + ordering);
        try {
            TotalADOConnection.Open(params.path, params.password);
            settings_.wsp = password;
            break;
        } catch (const SqlError& error) {
            if (error.IsWrongPassword()) {
                askPassword = true;
                continue;
            }
            dialogs_.ShowMessage("打开数据文件失败:\r" + params.path + "\r\r错误码:" +
                                 std::to_string(error.Code()) + "\r原因：\r" + error.what() +
                                 "\r\r请指定数据库文件或者输入正确的密码！");
            FileDialogRequest request;
            request.mode = FileDialogRequest::Mode::Open;
            request.filter = "Tessaly数据库文件|*.dat|所有文件|*.*";
            const std::optional<FileChoice> choice = dialogs_.ChooseFile(request);
            if (!choice) {
                carryOn = false;
                break;
            }
            settings_.DBFileName = RelativeToCurrentFolder(choice->path);
        }
    }
    if (!carryOn) return false;
    settings_.Save();
    if (!BtdNtyADOQuery.Active()) BtdNtyADOQuery.Open();
    return true;
}

} // namespace tessaly::store
