// The manager's side of its companion programs: switching the keeper daemon's autostart and
// starting the updater after completing a pending self-replacement of it (through the elevated
// helper Halvine where rights are needed).
#pragma once

#include "Autostart.h"
#include "HelperWatch.h"
#include "UserDialogs.h"
#include "platform/Launch.h"
#include "platform/Registry.h"

#include <memory>
#include <string>

namespace tessaly {

struct CompanionContext {
    std::string programFolder;    // with trailing '/'
    std::string commonDataFolder; // the update marker's folder, without trailing '/'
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

struct UpdaterSettings {
    std::string server1, server2; // update servers; empty: none configured
    std::string supportPage;      // opened after a failed start; empty: none
};

// The updater's arguments, in their order.
std::vector<std::string> UpdaterArguments(bool showUI, const std::string& version,
                                          int recordCount, const UpdaterSettings& settings);

// Completes a pending updater replacement, then starts the updater without waiting. `showUI` is
// the user's own update command; the automatic check at start passes false and stays silent
// when no updater is installed. Returns the watch of Halvine when it was started for the
// replacement.
std::unique_ptr<HelperWatch> LaunchUpdater(bool showUI, int recordCount,
                                           const UpdaterSettings& settings, CompanionContext& ctx);

} // namespace tessaly
