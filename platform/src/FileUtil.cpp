/*
 * File helpers that return 0 or an errno value rather than throwing. WriteAll does every full
 * write. WriteNewFile and ReplaceFileAtomically both set an exact mode, write, fsync and close
 * before a file counts as done. ReplaceFileAtomically then finishes through RenameDurably, which
 * uses FolderOf to sync the containing folder.
 */
#include "FileUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tessaly::platform {

int WriteAll(int fd, const std::string& data) {
    // write may take fewer bytes than offered, so the loop resumes at `done`; an interrupted call
    // is retried.
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

ReadOutcome ReadWholeFile(const std::string& path, std::string& out) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? ReadOutcome::Missing : ReadOutcome::Failed;
    out.clear();
    char buf[8192];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // The 16 MiB cap is checked before appending, so a file of exactly 16 MiB is read whole
        // and any longer file fails with EFBIG. errno is preserved across close.
        if (n < 0 || out.size() + static_cast<std::size_t>(n) > (16u << 20)) {
            if (n >= 0) errno = EFBIG;
            const int saved = errno;
            close(fd);
            errno = saved;
            return ReadOutcome::Failed;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return ReadOutcome::Ok;
}

// Examples: "a/b/c" gives "a/b", "/x" gives "/" and "x" gives ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

int WriteNewFile(const std::string& path, const std::string& data, unsigned mode) {
    // O_EXCL also refuses a symbolic link at `path`, so nothing is written through one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return errno;
    // The umask may have taken bits away; the caller asked for this mode exactly.
    int err = fchmod(fd, mode) == 0 ? 0 : errno;
    if (err == 0) err = WriteAll(fd, data);
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err != 0) unlink(path.c_str());
    return err;
}

int ReplaceFileAtomically(const std::string& path, const std::string& data, unsigned mode) {
    std::string tmpl = path + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // The temp file lies beside `path` so the rename stays within one filesystem. mkostemp creates
    // it with mode 0600, which fchmod then changes to exactly `mode`.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    if (fchmod(fd, mode) != 0) err = errno;
    if (err == 0) err = WriteAll(fd, data);
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0) err = RenameDurably(name.data(), path);
    // On any failure `path` keeps its old content and the temp file is removed.
    if (err != 0) unlink(name.data());
    return err;
}

int RenameDurably(const std::string& from, const std::string& to) {
    if (rename(from.c_str(), to.c_str()) != 0) return errno;
    // make the rename itself durable
    const int dfd = open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd); // best effort: the new file is already in place
        close(dfd);
    }
    return 0;
}

} // namespace tessaly::platform
