// The manager's hold on real-time reminders: the keeper daemon RolarkDaemonP (its window class
// "rolarkdm" answers while it runs) and the reminder program WendelNtyP it keeps running
// ("TRLKNotifyF"). Both are started together and stopped together.
#pragma once

#include "platform/Launch.h"

#include <string>

namespace tessaly {

inline constexpr char kDaemonWindowClass[] = "rolarkdm";
inline constexpr char kDaemonStopMessage[] = "RLKNotify";
inline constexpr char kNotifierWindowClass[] = "TRLKNotifyF";
// Posted to the reminder program: it ends.
inline constexpr char kNotifierQuitMessage[] = "rlkquitnotify";

bool KeeperDaemonRunning();
bool NotifierRunning();

// Starts what is not running of the two: RolarkDaemonP of the program folder with
// "nostartcheck", and WendelNtyP. The daemon so started looks for the reminder program only
// hours later, so the manager starts that itself. The starts are not checked (the status shown a
// second later tells).
void StartReminders(const std::string& programFolder, platform::Launcher& launcher);

// Posts "RLKNotify" to every window class (the daemon ends on it), then ends the reminder
// program.
void StopReminders();

} // namespace tessaly
