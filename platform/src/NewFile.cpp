/*
 * Creates an empty file at path with mode through WriteNewFile.
 */
#include "platform/NewFile.h"

#include "FileUtil.h"

namespace tessaly::platform {

int CreateNewFile(const std::string& path, unsigned mode) {
    return WriteNewFile(path, "", mode);
}

} // namespace tessaly::platform
