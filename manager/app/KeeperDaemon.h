// The manager's hold on the keeper daemon RolarkDaemonP: whether it runs (its window class
// "rolarkdm" answers), starting it as the start-up does, and stopping it with its registered
// message.
#pragma once

#include "platform/Launch.h"

#include <string>

namespace tessaly {

inline constexpr char kDaemonWindowClass[] = "rolarkdm";
inline constexpr char kDaemonStopMessage[] = "RLKNotify";

bool KeeperDaemonRunning();

// Starts RolarkDaemonP of the program folder with "nostartcheck" unless it runs already; the
// start itself is not checked (the status shown a second later tells).
void StartKeeperDaemon(const std::string& programFolder, platform::Launcher& launcher);

// Posts "RLKNotify" to every window class; the daemon ends on it.
void StopKeeperDaemon();

} // namespace tessaly
