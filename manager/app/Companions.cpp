/*
 * Carries out the manager's requests to its companions through a CompanionContext. Autostart
 * changes go to the registry abstraction, notifier starts go to the launcher, and every outcome
 * the user must know about goes to the dialogs.
 */
#include "Companions.h"

#include "ApplicationTitle.h"
#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

namespace tessaly {

namespace {

bool FileExists(const std::string& path) {
    std::error_code error; // a file that cannot be looked at counts as missing
    return std::filesystem::exists(path, error);
}

} // namespace

// The members are built in declaration order, so `registry` and `launcher` already exist when
// `context` binds references to them.
SystemCompanions::SystemCompanions(UserDialogs& dialogs)
    : registry(platform::OpenSystemRegistry()),
      launcher(platform::SystemLauncher()), context{platform::GetProgramFolder(), *registry,
                                                    *launcher, dialogs} {}

void SetAutostart(bool on, CompanionContext& ctx) {
    if (on) {
        ctx.dialogs.ShowMessage(FormatS("温馨提示：\r%s将添加开机自动启动项以实现自动提醒功能。"
                                        "\r点击确定按钮继续",
                                        ApplicationTitle));
        // The notice is shown before the write, so the user sees it even when writing fails, and a
        // second message then follows.
        if (!WriteAutostartValue(ctx.registry, ctx.programFolder, CompanionProgram::Daemon))
            ctx.dialogs.ShowMessage(kAutostartNotWritten);
        return;
    }
    ctx.dialogs.ShowMessage(FormatS("温馨提示：\r%s将删除开机自动启动项以关闭自动提醒功能。"
                                    "\r点击确定按钮继续",
                                    ApplicationTitle));
    if (!DeleteAutostartValue(ctx.registry, CompanionProgram::Daemon))
        ctx.dialogs.ShowMessage(kAutostartNotDeleted);
}

bool StartNotifierCheck(const std::string& programFolder, platform::Launcher& launcher,
                        UserDialogs& dialogs) {
    const std::string notifier = programFolder + CompanionFileName(CompanionProgram::Notifier);
    if (launcher.Start(notifier, {"msg"})) return true;
    // The existence check only picks the wording: a present but unstartable file points to
    // permissions, and an absent one to reinstalling.
    dialogs.ShowMessage(FileExists(notifier)
                            ? "提醒程序WendelNtyP无法启动，请检查它的执行权限或重新安装程序！"
                            : "找不到提醒程序WendelNtyP，无法检查最新生日，请重新安装程序！",
                        ApplicationTitle);
    return false;
}

} // namespace tessaly
