// Giving the current user back the right to write a file: the command to run elevated.
#pragma once

#include <string>
#include <vector>

namespace tessaly::platform {

struct ElevatedCommand {
    std::string program;
    std::vector<std::string> args;
};

// Adds read and write access for the current user, and nobody else, to the file's access list
// (setfacl); meant to be started through LaunchElevated.
ElevatedCommand UserAccessGrant(const std::string& path);

} // namespace tessaly::platform
