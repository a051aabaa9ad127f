#include "platform/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly::platform {

int CreateNewFile(const std::string& path, unsigned mode) {
    // O_EXCL also refuses a symbolic link at `path`, so nothing is written through one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errno;
    // The umask may have taken bits away; the caller asked for this mode exactly.
    const int result = fchmod(fd, mode) == 0 ? 0 : errno;
    close(fd);
    if (result != 0) unlink(path.c_str());
    return result;
}

} // namespace tessaly::platform
