#include "platform/FileReplace.h"

#include "FileUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace tessaly::platform {

int CreateWorkFile(const std::string& prefix, std::string& path) {
    const std::string pattern = prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp makes the file with mode 0600 whatever the umask.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    close(fd);
    path.assign(name.data());
    return 0;
}

int ReplaceWithFile(const std::string& staged, const std::string& target) {
    const int fd = open(staged.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = fsync(fd) != 0 ? errno : 0;
    close(fd);
    if (err != 0) return err;
    return RenameDurably(staged, target);
}

} // namespace tessaly::platform
