#include "KeeperDaemon.h"

#include "platform/MessagePort.h"

namespace tessaly {

bool KeeperDaemonRunning() {
    return platform::FindWindowClass(kDaemonWindowClass);
}

bool NotifierRunning() {
    return platform::FindWindowClass(kNotifierWindowClass);
}

void StartReminders(const std::string& programFolder, platform::Launcher& launcher) {
    if (!KeeperDaemonRunning()) launcher.Start(programFolder + "RolarkDaemonP", {"nostartcheck"});
    if (!NotifierRunning()) launcher.Start(programFolder + "WendelNtyP", {});
}

void StopReminders() {
    // A broadcast like the original's: nobody listening is no error. The daemon goes first, so
    // that it does not start the reminder program again.
    platform::BroadcastMessage(kDaemonStopMessage);
    platform::PostToClass(kNotifierWindowClass, kNotifierQuitMessage);
}

} // namespace tessaly
