#include "Companions.h"

#include "ApplicationTitle.h"
#include "platform/Paths.h"
#include "platform/VersionText.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

namespace tessaly {

namespace {

const char kHalvine[] = "Halvine";
const char kUpdater[] = "rlkupdate";
const char kUpdaterNew[] = "rlkupdate.newver";

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::unique_ptr<HelperWatch> StartHalvine(CompanionContext& ctx,
                                          const std::vector<std::string>& args) {
    const auto started = ctx.launcher.StartElevated(ctx.programFolder + kHalvine, args, true);
    if (!started) {
        ctx.dialogs.ShowMessage(kHelperNotStarted, ApplicationTitle);
        return nullptr;
    }
    return std::make_unique<HelperWatch>(*started);
}

std::string OsVersion() {
    utsname u{};
    if (uname(&u) != 0) return "0.0";
    int major = 0, minor = 0;
    std::sscanf(u.release, "%d.%d", &major, &minor);
    return std::to_string(major) + "." + std::to_string(minor);
}

std::string CheckUrl(const std::string& server) {
    if (server.empty()) return {};
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/update/rlk2009/updateconfig.ini";
}

} // namespace

SystemCompanions::SystemCompanions(UserDialogs& dialogs)
    : registry(platform::OpenSystemRegistry()),
      launcher(platform::SystemLauncher()),
      context{platform::GetProgramFolder(),
              platform::GetSpecialFolderPath(platform::CSIDL_COMMON_APPDATA), *registry,
              *launcher, dialogs} {}

void SetAutostart(bool on, CompanionContext& ctx) {
    if (on) {
        ctx.dialogs.ShowMessage(FormatS("温馨提示：\r%s将添加开机自动启动项以实现自动提醒功能。"
                                        "\r点击确定按钮继续",
                                        ApplicationTitle));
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
    dialogs.ShowMessage(FileExists(notifier)
                            ? "提醒程序WendelNtyP无法启动，请检查它的执行权限或重新安装程序！"
                            : "找不到提醒程序WendelNtyP，无法检查最新生日，请重新安装程序！",
                        ApplicationTitle);
    return false;
}

std::vector<std::string> UpdaterArguments(bool showUI, const std::string& version,
                                          int recordCount, const UpdaterSettings& settings) {
    std::vector<std::string> args{"/AppName=Tessaly"};
    if (showUI) args.push_back("/ShowUI");
    args.push_back("/CurrentVersion=" + version);
    args.push_back("/CheckURL=" + CheckUrl(settings.server1));
    args.push_back("/CheckURL=" + CheckUrl(settings.server2));
    args.push_back("/agenttxt=Tessaly " + version + "; records " + std::to_string(recordCount) +
                   "; Linux " + OsVersion());
    return args;
}

std::unique_ptr<HelperWatch> LaunchUpdater(bool showUI, int recordCount,
                                           const UpdaterSettings& settings, CompanionContext& ctx) {
    const std::string updater = ctx.programFolder + kUpdater;
    if (FileExists(ctx.commonDataFolder + "/" + kUpdaterNew)) {
        if (ctx.launcher.NeedsElevation()) {
            ctx.dialogs.ShowMessage(FormatS("温馨提示：\r%s将执行程序Halvine.exe修改自动更新文件以完成上一次更新动作，"
                                            "请注意选择允许其运行！\r点击确定按钮继续",
                                            ApplicationTitle),
                                    ApplicationTitle);
            return StartHalvine(ctx, {"rename_upexe"});
        }
        if (FileExists(updater)) unlink(updater.c_str());
        if (rename((ctx.programFolder + kUpdaterNew).c_str(), updater.c_str()) != 0) {
            ctx.dialogs.ShowMessage("更新程序自我更新失败！\r请到软件支持网站请求协助解决！",
                                    ApplicationTitle);
            return nullptr;
        }
    }
    const std::string version = platform::GetFileVersionText(ctx.programFolder + "WendelMgrP");
    if (ctx.launcher.Start(updater, UpdaterArguments(showUI, version, recordCount, settings)))
        return nullptr;
    // No updater is installed with this port: the automatic check says nothing about that.
    if (!showUI && !FileExists(updater)) return nullptr;
    ctx.dialogs.ShowMessage("更新失败！\r请到软件支持网站请求协助解决！", ApplicationTitle);
    if (!settings.supportPage.empty()) ctx.launcher.Open(settings.supportPage);
    return nullptr;
}

} // namespace tessaly
