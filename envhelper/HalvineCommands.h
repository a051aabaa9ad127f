// What Halvine does, apart from its entry so that tests run it on a sandboxed folder.
#pragma once

#include "platform/Registry.h"

#include <functional>
#include <string>
#include <vector>

namespace tessaly::halvine {

struct Words {
    bool rename = false;    // "rename_upexe"
    bool clear = false;     // "clear_autoupdate"
    bool fixRights = false; // "fixedrights"
    std::string rightsPath; // the parameter after the last "fixedrights"
    bool help = false;      // "--help"
};

// What "--help" prints: the words and what each does.
inline constexpr char kHelpText[] =
    "用法：Halvine [命令字]\n"
    "由生日管理程序以管理员权限启动，完成需要管理员权限的几项操作：\n"
    "  （无命令字）          完成待完成的更新程序替换，然后设定提醒守护程序开机自动启动\n"
    "  rename_upexe          只完成待完成的更新程序替换\n"
    "  clear_autoupdate      完成待完成的更新程序替换，然后取消提醒守护程序开机自动启动\n"
    "  fixedrights <文件>    "
    "重新创建该文件，使调用者拥有它并可以读写（文件须在调用者自己的文件夹中）\n"
    "  --help                显示本说明，不做其他任何操作";

// Scans the parameters (without the program name), first to last, comparing exactly.
Words ScanWords(const std::vector<std::string>& args);

struct Environment {
    std::string ownFolder;        // with trailing '/'
    std::string commonDataFolder; // the update marker's folder
    std::string today;            // "yyyymmdd"
    platform::Registry& registry;
    std::function<void(const std::string&)> show; // one message
};

// Re-creates the file so that the user who started Halvine owns it again and may read and write
// it: copy P to P.rename.right.<today>, delete P, copy back, copy P to P.ok; every copy is theirs.
// Only a file in a folder of that user is touched, and no symbolic link is followed, so that the
// path given to a program running as root reaches nothing else. Silent; stops at the first
// failure.
void FixRights(const std::string& path, const std::string& today);

// Runs the words: the help text alone, the rights fix alone, or the updater's pending
// self-replacement followed by deleting ("clear_autoupdate") or writing (no word) the keeper
// daemon's autostart value.
void Run(const Words& words, Environment& env);

} // namespace tessaly::halvine
