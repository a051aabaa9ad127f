// Tells other programs that a file is in use: a flock on a lock file beside it, "<file>.lock".
// Every program that holds the file open holds the lock shared; a step that replaces or removes
// the file takes it exclusively and fails at once while anyone else has the file open.
//
// The lock is on a file of its own, not on the data file: the database engine locks the data file
// with POSIX record locks, which the kernel drops for the whole process as soon as any descriptor
// of that file is closed; a descriptor of our own on the data file would break the engine's locks
// (the calendar worker's too) when we let go of it. A lock file also keeps its identity when the
// data file is replaced by a rename, so a program opening the new file meets the same lock.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace tessaly::platform {

class FileLock {
public:
    enum class Outcome {
        Taken,
        InUse,  // another holder keeps it in a mode that excludes ours
        Failed, // the lock file cannot be made or opened; errno tells why
    };

    // Shared: waits up to `patience` while another program holds the lock exclusively.
    static Outcome Share(const std::string& path, std::chrono::milliseconds patience,
                         std::unique_ptr<FileLock>& out);
    // Exclusive: never waits.
    static Outcome TakeExclusive(const std::string& path, std::unique_ptr<FileLock>& out);

    // The lock file of `path`, beside the file the path leads to.
    static std::string LockFileOf(const std::string& path);

    // Why the lock file of `path` could not be used after a Take returned Failed with `error`
    // (its errno).
    enum class Problem {
        Folder,       // a folder stands at its name
        Link,         // a symbolic link stands there, never followed
        NotAFile,     // a socket, pipe or device stands there
        OtherOwner,   // a file of another user that we may not open
        CannotCreate, // nothing there, and the folder does not let us make it
        Other,        // anything else: `error` tells
    };
    static Problem Diagnose(const std::string& path, int error);

    // Releases the lock; the lock file goes with the last holder.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    FileLock(int fd, std::string lockPath) : fd_(fd), lockPath_(std::move(lockPath)) {}
    static Outcome Take(const std::string& path, int operation, std::chrono::milliseconds patience,
                        std::unique_ptr<FileLock>& out);

    int fd_;
    std::string lockPath_;
};

} // namespace tessaly::platform
