#include "KeeperDaemon.h"

#include "platform/MessagePort.h"

namespace tessaly {

bool KeeperDaemonRunning() {
    return platform::FindWindowClass(kDaemonWindowClass);
}

void StartKeeperDaemon(const std::string& programFolder, platform::Launcher& launcher) {
    if (KeeperDaemonRunning()) return;
    launcher.Start(programFolder + "RolarkDaemonP", {"nostartcheck"});
}

void StopKeeperDaemon() {
    // A broadcast like the original's: nobody listening is no error.
    platform::BroadcastMessage(kDaemonStopMessage);
}

} // namespace tessaly
