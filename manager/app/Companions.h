// The manager's side of its companion programs: switching the keeper daemon's autostart in the
// user's own autostart folder, starting and stopping reminders, asking the reminder program to
// check.
#pragma once

#include "Autostart.h"
#include "UserDialogs.h"
#include "platform/Launch.h"
#include "platform/Registry.h"

#include <memory>
#include <string>

namespace tessaly {

struct CompanionContext {
    std::string programFolder; // with trailing '/'
    platform::Registry& registry;
    platform::Launcher& launcher;
    UserDialogs& dialogs;
};

// The context of the running program: its own folder, the system registry and launcher.
struct SystemCompanions {
    SystemCompanions(UserDialogs& dialogs);
    std::unique_ptr<platform::Registry> registry;
    std::unique_ptr<platform::Launcher> launcher;
    CompanionContext context;
};

inline constexpr char kAutostartNotWritten[] =
    "设定开机自动启动项失败，这会导致生日提醒功能失效！\r请检查开机自动启动项所在文件夹的权限";
inline constexpr char kAutostartNotDeleted[] =
    "删除开机自动启动项失败！\r请检查开机自动启动项所在文件夹的权限";

// Switches the keeper daemon's autostart on or off after saying so, and reports a failure. The
// entry is the user's own, so no administrator rights are asked for.
void SetAutostart(bool on, CompanionContext& ctx);

// Asks the notifier in the program folder to check for due birthdays at once (argument "msg"),
// without waiting for it. A notifier that is missing or does not start is told to the user.
bool StartNotifierCheck(const std::string& programFolder, platform::Launcher& launcher,
                        UserDialogs& dialogs);

} // namespace tessaly
