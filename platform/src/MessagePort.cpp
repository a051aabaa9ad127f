#include "platform/MessagePort.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tessaly::platform {

namespace {

// Room for a message word and a file path (PATH_MAX), as the manager's file hand-over sends.
constexpr std::size_t kMaxMessage = 4096 + 64;
constexpr int kPeerTimeoutMs = 500;

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string SocketPath(const std::string& folder, const std::string& className) {
    return folder + "/" + className + ".sock";
}

// A connected socket to the path, or -1.
int ConnectTo(const std::string& path) {
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool ValidMessage(const std::string& m) {
    return !m.empty() && m.size() < kMaxMessage && m.find_first_of(std::string("\n\0", 2)) == std::string::npos;
}

bool SendTo(const std::string& path, const std::string& message) {
    const int fd = ConnectTo(path);
    if (fd < 0) return false;
    const std::string line = message + "\n";
    bool ok = true;
    for (std::size_t done = 0; ok && done < line.size();) {
        const ssize_t n = send(fd, line.data() + done, line.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    close(fd);
    return ok;
}

// Reads one line from a peer, waiting at most kPeerTimeoutMs in all.
bool ReadLine(int fd, std::string& line) {
    line.clear();
    int waited = 0;
    char buf[kMaxMessage];
    while (waited < kPeerTimeoutMs) {
        pollfd p{fd, POLLIN, 0};
        const int rc = poll(&p, 1, 50);
        if (rc < 0 && errno != EINTR) return false;
        if (rc <= 0) {
            waited += 50;
            continue;
        }
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        line.append(buf, static_cast<std::size_t>(n));
        const auto nl = line.find('\n');
        if (nl != std::string::npos) {
            line.resize(nl);
            return !line.empty();
        }
        if (line.size() >= kMaxMessage) return false;
    }
    return false;
}

} // namespace

bool FindWindowClass(const std::string& className) {
    const std::string folder = RuntimeFolder();
    if (folder.empty() || !IsSafeName(className)) return false;
    const int fd = ConnectTo(SocketPath(folder, className));
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool PostToClass(const std::string& className, const std::string& message) {
    const std::string folder = RuntimeFolder();
    if (folder.empty() || !IsSafeName(className) || !ValidMessage(message)) return false;
    return SendTo(SocketPath(folder, className), message);
}

int BroadcastMessage(const std::string& message) {
    const std::string folder = RuntimeFolder();
    if (folder.empty() || !ValidMessage(message)) return 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int delivered = 0;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
        if (SendTo(folder + "/" + name, message)) ++delivered;
    }
    closedir(dir);
    return delivered;
}

MessagePort::Outcome MessagePort::Create(const std::string& className,
                                         std::unique_ptr<MessagePort>& out) {
    const std::string folder = RuntimeFolder();
    if (folder.empty() || !IsSafeName(className)) return Outcome::Failed;
    const std::string path = SocketPath(folder, className);
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) return Outcome::Failed;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Outcome::Failed;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            if (listen(fd, 16) != 0) break;
            out.reset(new MessagePort(fd, path));
            return Outcome::Created;
        }
        if (errno != EADDRINUSE) break;
        const int probe = ConnectTo(path);
        if (probe >= 0) {
            close(probe);
            close(fd);
            return Outcome::ClassTaken;
        }
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || unlink(path.c_str()) != 0)
            break; // only a stale socket file is removed
    }
    close(fd);
    return Outcome::Failed;
}

MessagePort::~MessagePort() {
    close(fd_);
    unlink(path_.c_str());
}

std::vector<std::string> MessagePort::Receive() {
    std::vector<std::string> messages;
    for (;;) {
        const int peer = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break; // EAGAIN: nobody else waiting
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        std::string line;
        if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid() &&
            ReadLine(peer, line))
            messages.push_back(line);
        close(peer);
    }
    return messages;
}

} // namespace tessaly::platform
