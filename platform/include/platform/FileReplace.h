// Rewriting a file without ever leaving half of it: the new content goes to a private work file
// beside it, which then takes the file's place in one rename.
#pragma once

#include <string>
#include <string_view>

namespace tessaly::platform {

// Creates an empty work file "<prefix>XXXXXX" (the prefix is a path: the folder and the start of
// the name) with mode 0600; its path goes to `path`. Returns 0 or the errno of the failure.
int CreateWorkFile(const std::string& prefix, std::string& path);

// Puts `staged`, a file in the folder of `target`, in place of `target`: flushed to disk, then in
// one rename, so `target` is the old file or the new one, never a mix. `staged` keeps its own
// permission bits. Returns 0 or the errno of the failing step;
// on failure `staged` stays where it was.
int ReplaceWithFile(const std::string& staged, const std::string& target);

// A file for the user (an export, a list, an attachment) written piece by piece into a work file
// beside the target and put in its place only when it is complete, so that a full disk or a
// failed write leaves the file that was there before untouched. The work file goes again unless
// Commit put it in place.
class StagedFile {
public:
    // Starts the work file beside `target`, or beside the file it links to. Error() tells why
    // it could not be started, also when `target` is there but may not be written or is no
    // regular file (a device is never replaced).
    explicit StagedFile(const std::string& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // 0, or the errno of the first step that failed.
    int Error() const { return error_; }
    // False (and Error() set) once a write failed; later writes do nothing.
    bool Write(std::string_view bytes);
    // Writes out what is buffered, flushes it to disk and renames it over the target. The file
    // keeps the rights of the file it replaces; a new file gets those the umask allows. Returns 0
    // or the errno of the failing step, which leaves the target as it was.
    int Commit();

private:
    bool Flush();

    std::string target_;
    std::string work_;
    std::string buffer_;
    int fd_ = -1;
    int error_ = 0;
    unsigned keepMode_ = 0; // the replaced file's permission bits; 0: a new file
};

} // namespace tessaly::platform
