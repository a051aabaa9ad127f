#include "platform/Paths.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessaly::platform {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v == '/') ? std::string(v) : fallback; // XDG: relative values are invalid
}

// The password database's entry of a user, its texts in `buf`; false when there is none.
bool FindUser(uid_t uid, passwd& pw, std::vector<char>& buf) {
    buf.resize(16384);
    passwd* result = nullptr;
    return getpwuid_r(uid, &pw, buf.data(), buf.size(), &result) == 0 && result;
}

std::string HomeOfUid(uid_t uid) {
    std::vector<char> buf;
    passwd pw{};
    if (FindUser(uid, pw, buf) && pw.pw_dir) return pw.pw_dir;
    return {};
}

// The user who started us through pkexec, when we run as root on their behalf.
bool InvokingUser(uid_t& uid) {
    const char* v = std::getenv("PKEXEC_UID");
    if (geteuid() != 0 || !v || !*v) return false;
    char* end = nullptr;
    const unsigned long n = std::strtoul(v, &end, 10);
    if (*end != '\0') return false;
    uid = static_cast<uid_t>(n);
    return true;
}

} // namespace

std::string GetModuleFilePath() {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string GetProgramFolder() {
    const std::string path = GetModuleFilePath();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

UserIds InvokingUserIds() {
    uid_t uid = getuid();
    InvokingUser(uid);
    UserIds ids{uid, getgid()};
    std::vector<char> buf;
    passwd pw{};
    if (FindUser(uid, pw, buf)) ids.gid = pw.pw_gid;
    return ids;
}

std::string HomeFolder() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    return HomeOfUid(getuid());
}

std::string ConfigHome() {
    return EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config");
}

std::string StateHome() {
    return EnvOr("XDG_STATE_HOME", HomeFolder() + "/.local/state");
}

namespace {

// The absolute folders of a colon-separated XDG list, most important first (relative and repeated
// ones left out), or `fallback` when none is left.
std::vector<std::string> FolderList(const char* variable,
                                    const std::vector<std::string>& fallback) {
    std::vector<std::string> dirs;
    const char* v = std::getenv(variable);
    const std::string all = v ? v : "";
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        if (!dir.empty() && dir[0] == '/' && std::find(dirs.begin(), dirs.end(), dir) == dirs.end())
            dirs.push_back(dir);
        start = end + 1;
    }
    return dirs.empty() ? fallback : dirs;
}

} // namespace

std::vector<std::string> ConfigDirs() {
    return FolderList("XDG_CONFIG_DIRS", {"/etc/xdg"});
}

std::vector<std::string> DataDirs() {
    return FolderList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

std::string GetSpecialFolderPath(int csidl) {
    uid_t invoking = 0;
    const bool elevated = InvokingUser(invoking);
    switch (csidl) {
    case CSIDL_COMMON_APPDATA:
        if (elevated) return HomeOfUid(invoking) + "/.local/share";
        return EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share");
    case CSIDL_PROFILE:
        return elevated ? HomeOfUid(invoking) : HomeFolder();
    default:
        return {};
    }
}

bool IsSafeName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
    for (const char c : name)
        if (c == '/' || c == '\0' || c == '\n' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

bool MakeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    for (std::size_t pos = 1;; ++pos) {
        pos = path.find('/', pos);
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
        if (pos == std::string::npos) break;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// A real folder (a symbolic link is followed only when `follow`) of the current user, without any
// of the `forbidden` mode bits.
bool OwnFolder(const std::string& path, mode_t forbidden, bool follow) {
    struct stat st {};
    const int rc = follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    return rc == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & forbidden) == 0;
}

// <base>/<name>, created with mode 0700 when missing. Empty when it is not a folder of ours closed
// to everyone else: a folder we cannot trust is never used, nor replaced by another one, so that
// every program of the user meets in the same place or fails.
std::string PrivateFolderIn(const std::string& base, const std::string& name) {
    const std::string folder = base + "/" + name;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return OwnFolder(folder, 0077, false) ? folder : std::string();
}

// This machine's name as a file name component: a home folder may be shared between machines.
std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    std::string out;
    for (const char* c = name; *c; ++c)
        out += (std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-') ? *c : '_';
    return out;
}

} // namespace

std::string RuntimeFolder() {
    // The session's runtime folder, when the session names one that is ours.
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    if (rt && *rt == '/')
        return OwnFolder(rt, 0022, true) ? PrivateFolderIn(rt, "rlk") : std::string();
    // Without it: the runtime folder the system keeps for the user, else a folder in the user's
    // own cache folder. Never a name in /tmp, which another user could create first.
    const std::string run = "/run/user/" + std::to_string(geteuid());
    if (OwnFolder(run, 0077, false)) return PrivateFolderIn(run, "rlk");
    const std::string cache = EnvOr("XDG_CACHE_HOME", HomeFolder() + "/.cache");
    if (!MakeFolders(cache, 0700) || !OwnFolder(cache, 0022, true)) return {};
    return PrivateFolderIn(cache, "rlk-" + HostName());
}

} // namespace tessaly::platform
