#include "platform/FileLock.h"

#include "FileUtil.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessaly::platform {

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(20);

// The real path of `path`, or of its folder when the file is not there (yet), so that every
// spelling of one file (relative, through a link) finds the same lock file.
std::string RealPathOf(const std::string& path) {
    if (char* real = realpath(path.c_str(), nullptr)) {
        std::string resolved(real);
        std::free(real);
        return resolved;
    }
    const std::string folder = FolderOf(path);
    const std::string name = path.substr(path.rfind('/') + 1);
    if (char* real = realpath(folder.c_str(), nullptr)) {
        std::string resolved(real);
        std::free(real);
        return (resolved == "/" ? "" : resolved) + "/" + name;
    }
    return path;
}

int OpenLockFile(const std::string& lockPath) {
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
    // A lock file we may not write still carries a lock.
    return open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

bool SameFile(int fd, const std::string& path) {
    struct stat held = {};
    struct stat current = {};
    return fstat(fd, &held) == 0 && stat(path.c_str(), &current) == 0 &&
           held.st_dev == current.st_dev && held.st_ino == current.st_ino;
}

} // namespace

std::string FileLock::LockFileOf(const std::string& path) {
    return RealPathOf(path) + ".lock";
}

FileLock::Problem FileLock::Diagnose(const std::string& path, int error) {
    struct stat st = {};
    if (lstat(LockFileOf(path).c_str(), &st) != 0)
        return error == EACCES || error == EROFS || error == ENOENT || error == ENOTDIR
                   ? Problem::CannotCreate
                   : Problem::Other;
    if (S_ISDIR(st.st_mode)) return Problem::Folder;
    if (S_ISLNK(st.st_mode)) return Problem::Link;
    if (!S_ISREG(st.st_mode)) return Problem::NotAFile;
    if (st.st_uid != geteuid() && error == EACCES) return Problem::OtherOwner;
    return Problem::Other;
}

FileLock::Outcome FileLock::Share(const std::string& path, std::chrono::milliseconds patience,
                                  std::unique_ptr<FileLock>& out) {
    return Take(path, LOCK_SH, patience, out);
}

FileLock::Outcome FileLock::TakeExclusive(const std::string& path, std::unique_ptr<FileLock>& out) {
    return Take(path, LOCK_EX, std::chrono::milliseconds(0), out);
}

FileLock::Outcome FileLock::Take(const std::string& path, int operation,
                                 std::chrono::milliseconds patience,
                                 std::unique_ptr<FileLock>& out) {
    const std::string lockPath = LockFileOf(path);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int fd = OpenLockFile(lockPath);
        if (fd < 0) return Outcome::Failed;
        int rc;
        do {
            rc = flock(fd, operation | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            close(fd);
            errno = error;
            if (error != EWOULDBLOCK) return Outcome::Failed;
            if (std::chrono::steady_clock::now() >= deadline) return Outcome::InUse;
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        // The last holder removes the lock file. When it did so between our open and our flock,
        // our lock is on a file nobody else will find: start again with the one at the path now.
        if (SameFile(fd, lockPath)) {
            out.reset(new FileLock(fd, lockPath));
            return Outcome::Taken;
        }
        close(fd);
    }
}

FileLock::~FileLock() {
    // Only a holder that gets the lock exclusively is the last one. Removing the file is safe
    // then: a program that opened it meanwhile sees that it is gone once it holds its lock.
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) unlink(lockPath_.c_str());
    close(fd_);
}

} // namespace tessaly::platform
