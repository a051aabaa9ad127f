/*
 * Decides whether the manager file in a program folder belongs to the tessaly package by reading
 * dpkg-query's output, and tells the user how this copy is updated. ExplainUpdates uses the
 * caller's fromPackage flag to choose between advice for a source build and an offer to open the
 * first updater from KnownSoftwareUpdaters that findProgram locates. That updater is started
 * through the Launcher only after the user confirms.
 */
#include "SoftwareUpdates.h"

#include <sstream>

namespace tessaly {

namespace {

const char kManagerFile[] = "WendelMgrP";
const char kPackage[] = "tessaly";

} // namespace

std::optional<std::string> QueryDpkg(const std::string& file) {
    return platform::RunForOutput("dpkg-query", {"--search", file});
}

bool InstalledByPackage(const std::string& programFolder, const PackageQuery& query) {
    const std::string manager = programFolder + kManagerFile;
    const std::optional<std::string> output = query(manager);
    if (!output) return false;
    // One line "package[:arch][, package...]: path" for each package that holds the file.
    std::istringstream lines(*output);
    for (std::string line; std::getline(lines, line);) {
        // dpkg-query matches the name as a part of a path: only the exact path counts.
        const std::string suffix = ": " + manager;
        // Example: for folder "/usr/bin/", the suffix is ": /usr/bin/WendelMgrP"; the line
        // "tessaly:amd64: /usr/bin/WendelMgrP" leaves "tessaly:amd64", while a line for
        // "/usr/bin/WendelMgrP.bak" is skipped. A line no longer than the suffix has no package
        // part.
        if (line.size() <= suffix.size() || !line.ends_with(suffix)) continue;
        std::istringstream packages(line.substr(0, line.size() - suffix.size()));
        // Each comma-separated name, with leading whitespace skipped, matches either the bare
        // package name or the name with an architecture qualifier after a colon.
        for (std::string package; std::getline(packages >> std::ws, package, ',');)
            if (package == kPackage || package.starts_with(std::string(kPackage) + ":"))
                return true;
    }
    return false;
}

const std::vector<SoftwareUpdater>& KnownSoftwareUpdaters() {
    // Built once, on the first call; ExplainUpdates tries the updaters in this order.
    static const std::vector<SoftwareUpdater> updaters{
        {"gnome-software", {"--mode=updates"}},
        {"update-manager", {}},
        {"plasma-discover", {"--mode", "update"}},
    };
    return updaters;
}

void ExplainUpdates(const UpdateContext& ctx) {
    if (!ctx.fromPackage) {
        ctx.dialogs.ShowInformation(
            "这是从源代码构建的Tessaly，版本" + ctx.version +
            "。\r它不经系统的软件更新更新：要用新版本，请取得新的源代码重新构建，"
            "或者安装Tessaly的软件包。");
        return;
    }
    const std::string installed = "已安装的Tessaly版本是" + ctx.version +
                                  "。\r新版本和系统的其他软件一样，通过系统的软件更新送来。";
    for (const SoftwareUpdater& updater : KnownSoftwareUpdaters()) {
        const std::string program = ctx.findProgram(updater.program);
        if (program.empty()) continue;
        // Only the first updater that is found is offered; if the user declines, the others are
        // not tried.
        if (ctx.dialogs.Confirm(installed + "\r\r现在打开软件更新吗？") != DialogButton::Yes)
            return;
        if (!ctx.launcher.Start(program, updater.args))
            ctx.dialogs.ShowMessage(std::string("软件更新程序") + updater.program + "无法启动。");
        return;
    }
    ctx.dialogs.ShowInformation(installed + "\r\r这台电脑上没有找到软件更新程序；也可以在终端里执行"
                                            "“sudo apt update && sudo apt upgrade”更新。");
}

} // namespace tessaly
