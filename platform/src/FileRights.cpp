/*
 * Builds a setfacl command granting this process's real user read-write access.
 */
#include "platform/FileRights.h"

#include <unistd.h>

namespace tessaly::platform {

ElevatedCommand UserAccessGrant(const std::string& path) {
    return {"setfacl", {"-m", "u:" + std::to_string(getuid()) + ":rw", path}};
}

} // namespace tessaly::platform
