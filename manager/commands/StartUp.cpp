/*
 * Runs the data steps of the start-up. PrepareDataFolder makes sure the database file's folder
 * exists, and moves the configured file name to a fallback when it cannot. OpenDatabaseAtStart
 * asks for the start password when needed and opens the database. RunStartStep turns a step's
 * exception into a message and a false result; the caller stops the start-up on any false.
 */
#include "StartUp.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "ApplicationTitle.h"
#include "ErrorText.h"
#include "Schema.h"
#include "Settings.h"
#include "TDM1.h"
#include "Takeover.h"
#include "UserDialogs.h"
#include "VirtualStore.h"

namespace tessaly {

namespace {

namespace fs = std::filesystem;

// The folder of a database path; a relative path counts from the current directory.
fs::path FolderOf(const std::string& file) {
    // The path is made absolute first, so "data/x.dat" with the current directory /home/u gives
    // /home/u/data rather than "data".
    return fs::absolute(fs::path(file)).parent_path();
}

// Only a filesystem_error from EnsureDataFolder becomes false, with its code left in `error`; any
// other exception passes on to the caller.
bool CreateFolderOf(TAppSettings& settings, std::error_code& error) {
    try {
        store::EnsureDataFolder(settings);
        return true;
    } catch (const fs::filesystem_error& e) {
        error = e.code();
        return false;
    }
}

std::string CannotCreate(const fs::path& folder, const std::error_code& error) {
    return "无法创建数据文件夹：\r" + folder.string() + "\r原因：" +
           store::DescribeSystemError(error);
}

} // namespace

bool PrepareDataFolder(TAppSettings& settings, const std::string& programFolder,
                       UserDialogs& dialogs) {
    std::error_code error;
    if (CreateFolderOf(settings, error)) return true;
    const std::string configured = settings.DBFileName;
    std::string text = CannotCreate(FolderOf(configured), error);

    // This is plain string concatenation, so programFolder must end in a path separator.
    const std::string local = programFolder + store::kDataFileName;
    // This is the non-throwing exists: a failed check counts as absent and picks the shared path.
    const std::string fallback = fs::exists(local, error) ? local : store::SharedDataFilePath();
    // A fallback equal to the configured name would fail the same way, so it is not tried again.
    if (fallback != configured) {
        settings.DBFileName = fallback;
        if (CreateFolderOf(settings, error)) {
            dialogs.ShowInformation(text + "\r\r改用数据文件：\r" + fallback);
            return true;
        }
        text += "\r\r" + CannotCreate(FolderOf(fallback), error);
        // After a second failure the setting goes back to the configured name, so nothing is left
        // pointing at the fallback.
        settings.DBFileName = configured;
    }
    dialogs.ShowMessage(text + "\r\r生日数据无处保存，程序即将退出。", ApplicationTitle);
    return false;
}

bool OpenDatabaseAtStart(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs) {
    std::string startPassword = settings.wsp;
    // Without protection, or with no stored password, the stored value goes into the key without
    // asking.
    if (settings.wspsah && !settings.wsp.empty()) {
        const auto typed = dialogs.AskPassword("请输入密码：");
        if (!typed) return false;
        startPassword = *typed;
    }
    return dm.LoadDB(store::DatabaseKey(startPassword), "").has_value();
}

bool RunStartStep(UserDialogs& dialogs, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        // Engine and system errors speak English; the user reads them inside a Chinese sentence.
        dialogs.ShowMessage(std::string("程序启动失败：\r") + e.what(), ApplicationTitle);
        return false;
    }
}

} // namespace tessaly
