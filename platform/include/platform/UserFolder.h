// A folder of the user on whose behalf the program runs (InvokingUserIds), for a program that runs
// as root on a path it was given: it acts on nothing outside that user's own folders. The folder is
// opened once, so every step acts on it even when a part of its path is changed meanwhile, and no
// step follows a symbolic link inside it.
#pragma once

#include "platform/Paths.h"

#include <optional>
#include <string>

namespace tessaly::platform {

class UserFolder {
public:
    // The folder that holds `path`, and in `name` the file's name in it; nothing when the folder
    // cannot be opened or does not belong to the user.
    static std::optional<UserFolder> Holding(const std::string& path, std::string& name);

    UserFolder(UserFolder&& other) noexcept;
    UserFolder& operator=(UserFolder&&) = delete;
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;
    ~UserFolder();

    // Copies the file `from` to `to`, replacing what has that name. `from` must be a regular file
    // with no other link to it. The copy belongs to the user, with their group, and keeps the
    // rights of `from` with reading and writing for the user added. A copy that fails leaves no
    // file named `to`.
    bool Copy(const std::string& from, const std::string& to) const;
    // Deletes the file `name`.
    bool Remove(const std::string& name) const;

private:
    UserFolder(int fd, UserIds user) : fd_(fd), user_(user) {}

    int fd_;
    UserIds user_;
};

} // namespace tessaly::platform
