/*
 * Gives one process at a time a named, per-user lock by holding a non-blocking exclusive flock on
 * "<name>.lock" in the runtime folder. Create reports a lock held elsewhere as AlreadyExists. The
 * lock lasts as long as the object, since the destructor's close releases it.
 */
#include "platform/NamedMutex.h"

#include "platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tessaly::platform {

NamedMutex::Outcome NamedMutex::Create(const std::string& name, std::unique_ptr<NamedMutex>& out) {
    const std::string folder = RuntimeFolder();
    if (folder.empty() || !IsSafeName(name)) return Outcome::Failed;
    // close-on-exec: a program we start must not keep our mutex alive after we end
    const int fd = open((folder + "/" + name + ".lock").c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Outcome::Failed;
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // Read before close, which may overwrite errno.
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? Outcome::AlreadyExists : Outcome::Failed;
    }
    out.reset(new NamedMutex(fd));
    return Outcome::Created;
}

bool NamedMutex::Exists(const std::string& name) {
    std::unique_ptr<NamedMutex> probe;
    // A successful probe drops its mutex on return, so probing never keeps the lock.
    return Create(name, probe) == Outcome::AlreadyExists;
}

NamedMutex::~NamedMutex() {
    close(fd_);
}

} // namespace tessaly::platform
