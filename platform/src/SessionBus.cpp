/*
 * Tells whether a session bus looks reachable: any non-empty bus address in the environment counts
 * at once, else a socket named "bus" in the runtime folder must exist.
 */
#include "platform/SessionBus.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace tessaly::platform {

bool SessionBusReachable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st = {};
    const std::string socket = std::string(runtime) + "/bus";
    return stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace tessaly::platform
