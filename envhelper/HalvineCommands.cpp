/*
 * Parses Halvine's command words and carries out the chosen action against the paths and registry
 * held in an Environment, so the entry point only supplies real folders and an output function.
 * ScanWords turns the arguments into flags. Run checks help first, then the rights fix, and only
 * after those the pending updater swap and the autostart change.
 */
#include "HalvineCommands.h"

#include "Autostart.h"
#include "platform/UserFolder.h"

#include <filesystem>
#include <system_error>

namespace tessaly::halvine {

namespace fs = std::filesystem;

Words ScanWords(const std::vector<std::string>& args) {
    Words w;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "rename_upexe")
            w.rename = true;
        else if (args[i] == "clear_autoupdate")
            w.clear = true;
        else if (args[i] == "--help")
            w.help = true;
        else if (args[i] == "fixedrights") {
            w.fixRights = true;
            // A later "fixedrights" overwrites the path, and with no argument after it the path
            // stays empty.
            w.rightsPath = i + 1 < args.size() ? args[i + 1] : std::string();
        }
    }
    return w;
}

void FixRights(const std::string& path, const std::string& today) {
    std::string name;
    const auto folder = platform::UserFolder::Holding(path, name);
    if (!folder) return;
    const std::string copy = name + ".rename.right." + today;
    // The copy is taken before the original is removed, so a failed removal or copy-back leaves
    // the dated copy in place.
    if (!folder->Copy(name, copy) || !folder->Remove(name) || !folder->Copy(copy, name)) return;
    folder->Copy(name, name + ".ok"); // the last step's failure changes nothing above
}

void Run(const Words& words, Environment& env) {
    if (words.help) {
        env.show(kHelpText);
        return;
    }
    if (words.fixRights) {
        FixRights(words.rightsPath, env.today);
        return;
    }
    std::error_code error;
    if (fs::exists(env.commonDataFolder + "/rlkupdate.newver", error)) {
        const std::string updater = env.ownFolder + "rlkupdate";
        // The old updater goes even when the new one then cannot take its place (as unlink: a
        // folder of that name stays).
        if (fs::symlink_status(updater, error).type() != fs::file_type::directory)
            fs::remove(updater, error);
        // The error_code overload clears `error` on success, so the message below reflects only
        // this rename.
        fs::rename(env.ownFolder + "rlkupdate.newver", updater, error);
        if (!error)
            env.show("更新程序自我更新成功！");
        else
            env.show("更新程序自我更新失败！\r请到软件支持网站请求协助解决！");
    }
    // With "rename_upexe" the autostart value is left untouched.
    if (words.rename) return;
    if (words.clear) {
        if (!DeleteAutostartValue(env.registry, CompanionProgram::Daemon))
            env.show(
                "关闭开机自动启动程序失败！\r这可能是因为防毒软件拦截或者未使用管理员权限打开程序");
    } else if (!WriteAutostartValue(env.registry, env.ownFolder, CompanionProgram::Daemon)) {
        env.show("设定开机自动启动程序失败，这会导致生日提醒功能失效！\r"
                 "这可能是因为防毒软件拦截或者未使用管理员权限打开程序");
    }
}

} // namespace tessaly::halvine
