// Creating a file that must be new, such as a database that is to hold private data.
#pragma once

#include <string>

namespace tessaly::platform {

// Creates an empty file at `path` with exactly `mode`, never replacing anything already there.
// Returns 0, or the errno of the failing step with nothing left behind (EEXIST when `path`
// exists, even as a dangling link).
int CreateNewFile(const std::string& path, unsigned mode);

} // namespace tessaly::platform
