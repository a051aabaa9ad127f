/*
 * Opens the folder that holds a path as a directory descriptor, but only when the invoking user
 * owns that folder, and then copies or removes single entries in it by name relative to that
 * descriptor. Holding splits the path and checks the last part. Copy and Remove accept only plain
 * names, so they never reach outside the opened folder. The object owns the descriptor: it closes
 * it on destruction and hands it over on move. Copy refuses anything but a singly linked regular
 * file, replaces whatever has the target name, and deletes the target again if any step fails.
 */
#include "platform/UserFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly::platform {

namespace {

// A plain name is exactly one entry: not empty, not "." or "..", with no slash and no NUL. The
// two-character search set holds both, so an embedded NUL is caught too.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// write may accept fewer bytes than asked, so the loop advances past each partial write. It
// retries on EINTR and fails on an error or a zero-byte write, so it cannot spin.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies in 64 KiB chunks and returns true when read reports end of file (0). Any read or write
// error returns false and leaves the partial output for the caller to delete.
bool CopyContent(int in, int out) {
    char buf[65536];
    for (;;) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(out, buf, static_cast<std::size_t>(n))) return false;
    }
}

} // namespace

// Splits at the last slash: "a/b/c" gives folder "a/b" and name "c", "/c" gives "/" and "c", and
// "c" gives "." and "c". A trailing slash leaves an empty name, which is refused. `name` is set
// even when the call fails.
std::optional<UserFolder> UserFolder::Holding(const std::string& path, std::string& name) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!IsPlainName(name)) return std::nullopt;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const UserIds user = InvokingUserIds();
    struct stat st {};
    // Ownership is checked on the descriptor already opened, so the folder checked is the same one
    // that later calls use.
    if (fstat(fd, &st) != 0 || st.st_uid != user.uid) {
        close(fd);
        return std::nullopt;
    }
    return UserFolder(fd, user);
}

// The moved-from object keeps -1, so its destructor closes nothing.
UserFolder::UserFolder(UserFolder&& other) noexcept : fd_(other.fd_), user_(other.user_) {
    other.fd_ = -1;
}

UserFolder::~UserFolder() {
    if (fd_ >= 0) close(fd_);
}

bool UserFolder::Copy(const std::string& from, const std::string& to) const {
    if (!IsPlainName(from) || !IsPlainName(to)) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO or device. Such files are then refused by
    // the S_ISREG check.
    const int in = openat(fd_, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    // A second link could name a file outside the user's folders.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        close(in);
        return false;
    }
    // Whatever has the target's name is replaced, a symbolic link included (never followed).
    if (unlinkat(fd_, to.c_str(), 0) != 0 && errno != ENOENT) {
        close(in);
        return false;
    }
    // O_EXCL together with O_NOFOLLOW makes creation fail if something reappeared under the name
    // after the unlink, instead of writing through it.
    const int out =
        openat(fd_, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        close(in);
        return false;
    }
    // Running as root, the new file is root's until given to the user; otherwise it is ours.
    const bool ok = CopyContent(in, out) &&
                    (geteuid() != 0 || fchown(out, user_.uid, user_.gid) == 0) &&
                    fchmod(out, (st.st_mode & 0777) | S_IRUSR | S_IWUSR) == 0;
    close(in);
    // A failing close of the output also counts as failure.
    if (close(out) == 0 && ok) return true;
    unlinkat(fd_, to.c_str(), 0); // no part of a copy is left under the target's name
    return false;
}

// With flag 0, unlinkat removes files and symbolic links but not folders.
bool UserFolder::Remove(const std::string& name) const {
    return IsPlainName(name) && unlinkat(fd_, name.c_str(), 0) == 0;
}

} // namespace tessaly::platform
