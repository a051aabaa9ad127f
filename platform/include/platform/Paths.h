// Where things live: the program's own file and folder, the XDG folders that stand in for the
// shell's special folders, and the per-user runtime folder of mutexes and message ports.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tessaly::platform {

// Full path of the running program file (/proc/self/exe); empty when it cannot be read.
std::string GetModuleFilePath();
// Folder of the running program file with its trailing '/'.
std::string GetProgramFolder();

// Shell special folders by CSIDL number.
inline constexpr int CSIDL_COMMON_APPDATA = 35; // $XDG_DATA_HOME, default ~/.local/share
inline constexpr int CSIDL_PROFILE = 40;        // $HOME
// Path of a special folder without trailing separator; empty for an unknown number. A program
// started through pkexec (root, PKEXEC_UID set) gets the folders of the user who started it.
std::string GetSpecialFolderPath(int csidl);

// The user on whose behalf the program runs: the one who started it through pkexec when it runs
// as root, else the current user; with their primary group (the current group when the password
// database does not know them).
struct UserIds {
    uid_t uid;
    gid_t gid;
};
UserIds InvokingUserIds();

// $HOME (or the password database's home of the current user).
std::string HomeFolder();
// $XDG_CONFIG_HOME, default ~/.config.
std::string ConfigHome();
// $XDG_STATE_HOME, default ~/.local/state: what a program keeps between its runs that is
// neither a setting nor data (such as a reminder silenced for the day).
std::string StateHome();
// The folders of $XDG_CONFIG_DIRS, most important first (relative and repeated ones left out),
// default /etc/xdg.
std::vector<std::string> ConfigDirs();
// The folders of $XDG_DATA_DIRS in the same way, default /usr/local/share and /usr/share.
std::vector<std::string> DataDirs();

// The folder of named mutexes and message ports: $XDG_RUNTIME_DIR/rlk; when that variable is
// unset, /run/user/<uid>/rlk, or else $XDG_CACHE_HOME/rlk-<host> (default ~/.cache). Created with
// mode 0700 when missing. A folder (or its parent) that is not the current user's, is a symbolic
// link or is open to others is refused (empty result: callers fail closed), so no other user can
// plant or read our sockets and locks.
std::string RuntimeFolder();

// A name that may be used as one file name component (mutex and window class names).
bool IsSafeName(const std::string& name);

// Creates a folder and its missing parents with `mode`; true when it exists afterwards.
bool MakeFolders(const std::string& path, unsigned mode);

} // namespace tessaly::platform
