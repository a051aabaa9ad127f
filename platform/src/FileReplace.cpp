#include "platform/FileReplace.h"

#include "FileUtil.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tessaly::platform {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// The file a link at `path` leads to, so that the link stays and its file gets the new content
// (as writing through the link did); `path` itself when it is no link or leads nowhere.
std::string FileBehind(const std::string& path) {
    if (char* real = realpath(path.c_str(), nullptr)) {
        std::string resolved(real);
        std::free(real);
        return resolved;
    }
    return path;
}

// Opens a new file "<target>.<6 random letters>" with mode 0666, which the umask narrows as for
// any new file the user makes.
int OpenWorkFileBeside(const std::string& target, std::string& path) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device entropy;
    std::mt19937 random(entropy());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + ".";
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        const int fd =
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            path = std::move(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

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

StagedFile::StagedFile(const std::string& target) : target_(FileBehind(target)) {
    struct stat existing = {};
    if (lstat(target_.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            error_ = EISDIR;
            return;
        }
        // A device or pipe is written to, never replaced by a file.
        if (!S_ISREG(existing.st_mode)) {
            error_ = EINVAL;
            return;
        }
        // A file the user may not write is not replaced behind their back either.
        if (access(target_.c_str(), W_OK) != 0) {
            error_ = errno;
            return;
        }
        keepMode_ = existing.st_mode & 07777;
    }
    fd_ = OpenWorkFileBeside(target_, work_);
    if (fd_ < 0) error_ = errno;
    buffer_.reserve(kBufferSize);
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) close(fd_);
    if (!work_.empty()) unlink(work_.c_str());
}

bool StagedFile::Write(std::string_view bytes) {
    if (error_ != 0) return false;
    buffer_.append(bytes);
    return buffer_.size() < kBufferSize || Flush();
}

bool StagedFile::Flush() {
    if (error_ == 0) error_ = WriteAll(fd_, buffer_);
    buffer_.clear();
    return error_ == 0;
}

int StagedFile::Commit() {
    if (error_ != 0) return error_;
    if (!Flush()) return error_;
    if (keepMode_ != 0 && fchmod(fd_, keepMode_) != 0) error_ = errno;
    if (error_ == 0 && fsync(fd_) != 0) error_ = errno;
    const int closed = close(fd_);
    fd_ = -1;
    if (error_ == 0 && closed != 0) error_ = errno;
    if (error_ == 0) error_ = RenameDurably(work_, target_);
    if (error_ == 0) work_.clear();
    return error_;
}

} // namespace tessaly::platform
