/*
 * Finds the previous version's database on first run and copies it to this version's configured
 * path. TakeOverOldData drives the whole path. HasPreviousVersion looks for DBFileName under the
 * previous settings key. LocateOldDataFile turns that name into a full path through the key's
 * apppath or the folder of an autostart command. When no full path results, ChooseOldDataFile asks
 * the user, and CopyOldDataFile copies without overwriting and reports each failure in a message.
 * EnsureDataFolder stands apart and makes a folder only for the shared default file.
 */
#include "Takeover.h"

#include "ApplicationTitle.h"
#include "ErrorText.h"
#include "FileOps.h"
#include "RegistryEx.h"
#include "Schema.h"
#include "Settings.h"
#include "UserDialogs.h"
#include "VirtualStore.h"

#include <cctype>
#include <filesystem>

namespace tessaly::store {

namespace {

namespace fs = std::filesystem;

// A path that names its place fully: "/..." here, or a drive or network path of a settings
// export carried over from Windows.
bool HasDrive(const std::string& path) {
    // A leading '/' is an absolute path and a leading double backslash a network share; otherwise
    // a letter and colon count, so "D:x.dat" qualifies and "x.dat" does not.
    if (path.starts_with("/") || path.starts_with("\\\\")) return true;
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string ReadPrevious(platform::Registry& registry, const std::string& name) {
    TRegistryEx reg(registry);
    // A missing key gives an empty value, which HasPreviousVersion reads as no previous version.
    if (!reg.OpenKeyReadOnly(kPreviousSettingsKey)) return {};
    std::string value = reg.ReadStringDef(name, "");
    reg.CloseKey();
    return value;
}

// The folder of the program an autostart value starts, with trailing '/'.
std::string FolderOfRunValue(TRegistryEx& run, const std::string& name) {
    std::string command = run.ReadStringDef(name, "");
    // A quoted command keeps only the text between the quotes, so arguments after it drop out;
    // "\"/opt/a b/run\" -x" gives "/opt/a b/run", and an unclosed quote keeps everything after it.
    if (command.starts_with('"')) {
        const auto close = command.find('"', 1);
        command = command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    // Keeps everything up to and including the last '/': "/opt/app/run" yields "/opt/app/"; with
    // no '/' the folder is unknown and the result is empty.
    const auto slash = command.rfind('/');
    return slash == std::string::npos ? std::string() : command.substr(0, slash + 1);
}

void Tell(UserDialogs& dialogs, const std::string& text) {
    dialogs.ShowMessage(text, ApplicationTitle);
}

} // namespace

void EnsureDataFolder(TAppSettings& settings) {
    // A folder missing under a file the user chose may be a drive that is not mounted now: a
    // folder made there would hide the drive's files. Opening asks about such a file instead.
    const fs::path file = settings.DatabasePath();
    // Acts only when the configured path equals the lexically normalized shared default; any other
    // path returns without touching the disk.
    if (file != fs::path(SharedDataFilePath()).lexically_normal()) return;
    const fs::path folder = file.parent_path();
    std::error_code ec;
    // When exists fails it reports through ec and returns false, so creation is still tried, and
    // create_directories throws on its own failure.
    if (!folder.empty() && !fs::exists(folder, ec)) fs::create_directories(folder);
}

bool HasPreviousVersion(platform::Registry& registry) {
    return !ReadPrevious(registry, "DBFileName").empty();
}

std::string FindOldProgramFolder(platform::Registry& registry) {
    TRegistryEx run(registry, platform::RootKey::LocalMachine);
    if (!run.OpenKeyReadOnly(platform::kRunKey)) return {};
    // The second autostart name is consulted only when the first gives no folder.
    std::string folder = FolderOfRunValue(run, "QMVNTLark");
    if (folder.empty()) folder = FolderOfRunValue(run, "QMVNTLarkDae");
    run.CloseKey();
    return folder;
}

std::string LocateOldDataFile(platform::Registry& registry) {
    std::string name = ReadPrevious(registry, "DBFileName");
    // Without a recorded name, the default file name is looked for in the old folder.
    if (name.empty()) name = kDataFileName;
    if (HasDrive(name)) return name;
    std::string folder = ReadPrevious(registry, "apppath");
    if (folder.empty()) folder = FindOldProgramFolder(registry);
    // When the file is not found in the folder, the bare name comes back, which TakeOverOldData
    // treats as unlocated and answers with a file dialog.
    if (!folder.empty() && FileExists(folder + name)) return folder + name;
    return name;
}

std::string ChooseOldDataFile(UserDialogs& dialogs, const std::string& proposed) {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.filter = "*.dat|*.dat";
    request.initialName = proposed;
    request.mustExist = true;
    // A cancelled dialog leads to a confirmation: Yes reopens the picker, and any other answer
    // returns empty, which TakeOverOldData takes as giving up.
    for (;;) {
        if (const auto choice = dialogs.ChooseFile(request)) return choice->path;
        const DialogButton answer = dialogs.Confirm("您取消了选择旧数据库文件，重新选择文件请选择\""
                                                    "是\"按钮，取消使用旧数据库请选择“否”按钮");
        if (answer != DialogButton::Yes) return {};
    }
}

void CopyOldDataFile(TAppSettings& settings, UserDialogs& dialogs, const std::string& oldPath) {
    // The source and target are the same file, so there is nothing to copy.
    if (oldPath == settings.DBFileName) return;
    std::error_code error;
    if (CopyFileTo(oldPath, settings.DBFileName, false, error)) return;
    // Each failure is named: only a file already in the way is "already there".
    if (error == std::errc::file_exists)
        Tell(dialogs, "文件" + settings.DBFileName + "已经存在！");
    else if (!FileExists(oldPath))
        Tell(dialogs, "找不到旧数据库文件：\r" + oldPath);
    else
        Tell(dialogs, "复制旧数据库文件失败：\r" + oldPath + "\r复制到：" + settings.DBFileName +
                          "\r原因：" + DescribeSystemError(error));
}

void TakeOverOldData(TAppSettings& settings, platform::Registry& registry, UserDialogs& dialogs) {
    if (!HasPreviousVersion(registry)) return;
    std::string oldPath = LocateOldDataFile(registry);
    // An existing file at the configured path always wins: it is never overwritten, and a warning
    // is shown only when it is the old file itself.
    if (FileExists(settings.DBFileName)) {
        if (settings.DBFileName == oldPath)
            Tell(dialogs, "请注意：将要使用的数据跟旧版本" + ApplicationTitle + "数据是同一个文件");
        return;
    }
    Tell(dialogs, FormatS("检测到旧版本%s数据，请根据提示进行恢复使用旧数据！", ApplicationTitle));
    // A path without a drive or root means neither the settings nor the autostart values located
    // the old folder.
    if (!HasDrive(oldPath)) {
        Tell(
            dialogs,
            "无法定位旧程序文件位置，点击确认按钮后会弹出选择文件对话框，请选择旧程序数据库文件！");
        oldPath = ChooseOldDataFile(dialogs, oldPath);
    }
    // Empty here means the user gave up choosing a file.
    if (oldPath.empty()) return;
    Tell(dialogs, "准备复制旧文件\"" + oldPath + "\"");
    CopyOldDataFile(settings, dialogs, oldPath);
}

} // namespace tessaly::store
