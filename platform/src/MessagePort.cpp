/*
 * Passes one-line text messages between processes of the same user over Unix stream sockets named
 * "<class>.sock" in the runtime folder. A sender connects, writes one line ending in a newline,
 * and closes. Create binds the listening socket and registers it with a timer on an epoll
 * instance, replacing a stale socket file but not a live one. Each Receive call clears the timer,
 * finishes peers that are still sending, accepts new connections, drops peers past their deadline
 * and rearms the timer for the earliest remaining deadline. Peers stay in arrival order, and both
 * the timer and the oldest-first drop depend on that order.
 */
#include "platform/MessagePort.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

namespace tessaly::platform {

namespace {

// Room for a message word and a file path (PATH_MAX), as the manager's file hand-over sends.
constexpr std::size_t kMaxMessage = 4096 + 64;

// The path and its terminating NUL must fit in sun_path, so a path as long as the array itself is
// refused.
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

// A newline ends a message on the wire, so neither newline nor NUL may appear in one. The two-byte
// string is what puts the NUL into the search set.
bool ValidMessage(const std::string& m) {
    return !m.empty() && m.size() < kMaxMessage &&
           m.find_first_of(std::string("\n\0", 2)) == std::string::npos;
}

// Loops until the whole line is sent, since a stream send may write only part of it. MSG_NOSIGNAL
// turns a closed peer into an error instead of SIGPIPE.
bool SendTo(const std::string& path, const std::string& message) {
    const int fd = ConnectTo(path);
    if (fd < 0) return false;
    const std::string line = message + "\n";
    bool ok = true;
    for (std::size_t done = 0; ok && done < line.size();) {
        const ssize_t n = send(fd, line.data() + done, line.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    close(fd);
    return ok;
}

} // namespace

// Only a listener that accepts the connection counts; a stale socket file fails to connect.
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

// Returns how many sockets took the message, including this process's own port if it has one. A
// name that is just ".sock" is skipped by the length check.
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

struct MessagePort::Peer {
    int fd;
    std::string line; // the bytes received so far
    std::chrono::steady_clock::time_point deadline;
};

MessagePort::MessagePort(int listener, int events, int timer, std::string path)
    : listener_(listener), events_(events), timer_(timer), path_(std::move(path)) {}

MessagePort::Outcome MessagePort::Create(const std::string& className,
                                         std::unique_ptr<MessagePort>& out) {
    const std::string folder = RuntimeFolder();
    if (folder.empty() || !IsSafeName(className)) return Outcome::Failed;
    const std::string path = SocketPath(folder, className);
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) return Outcome::Failed;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Outcome::Failed;
    // The second attempt follows only after a stale socket file has been removed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            if (listen(fd, SOMAXCONN) != 0) break;
            const int events = epoll_create1(EPOLL_CLOEXEC);
            const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
            epoll_event listening{EPOLLIN, {.fd = fd}};
            epoll_event expiring{EPOLLIN, {.fd = timer}};
            if (events < 0 || timer < 0 || epoll_ctl(events, EPOLL_CTL_ADD, fd, &listening) != 0 ||
                epoll_ctl(events, EPOLL_CTL_ADD, timer, &expiring) != 0) {
                if (events >= 0) close(events);
                if (timer >= 0) close(timer);
                // A successful bind has already created the socket file, so it is removed before
                // giving up.
                unlink(path.c_str());
                break;
            }
            out.reset(new MessagePort(fd, events, timer, path));
            return Outcome::Created;
        }
        if (errno != EADDRINUSE) break;
        // A listener answering the probe means another process owns this class.
        const int probe = ConnectTo(path);
        if (probe >= 0) {
            close(probe);
            close(fd);
            return Outcome::ClassTaken;
        }
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || unlink(path.c_str()) != 0)
            break; // only a stale socket file is removed
    }
    close(fd);
    return Outcome::Failed;
}

MessagePort::~MessagePort() {
    for (const Peer& peer : peers_)
        close(peer.fd);
    close(timer_);
    close(events_);
    close(listener_);
    unlink(path_.c_str());
}

std::vector<std::string> MessagePort::Receive() {
    std::uint64_t expirations = 0;
    // Reading the timer clears its readiness so epoll stops reporting it. The timer is
    // non-blocking, so an unexpired timer just fails with EAGAIN.
    while (read(timer_, &expirations, sizeof expirations) < 0 && errno == EINTR) {
    }
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < peers_.size();) {
        if (ReadPeer(peers_[i], messages))
            DropPeer(i);
        else
            ++i;
    }
    Accept(messages);
    const auto now = std::chrono::steady_clock::now();
    // Walks backwards so that dropping a peer leaves the indices still to visit unchanged.
    for (std::size_t i = peers_.size(); i-- > 0;)
        if (peers_[i].deadline <= now) DropPeer(i);
    ArmTimer();
    return messages;
}

// Accepts until the queue is empty. Connections from other users are closed unread, and a peer
// whose line is already complete never joins the list.
void MessagePort::Accept(std::vector<std::string>& messages) {
    for (;;) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return; // EAGAIN: nobody else waiting
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid()) {
            close(fd);
            continue;
        }
        // A sender's line is usually there already; only a peer still to send waits.
        Peer peer{
            fd, {}, std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerDeadlineMs)};
        epoll_event readable{EPOLLIN, {.fd = fd}};
        if (ReadPeer(peer, messages) || epoll_ctl(events_, EPOLL_CTL_ADD, fd, &readable) != 0) {
            close(fd);
            continue;
        }
        // At the cap, the oldest peer is dropped to make room, which keeps the list in arrival
        // order.
        if (peers_.size() >= kMaxPeers) DropPeer(0); // the oldest
        peers_.push_back(std::move(peer));
    }
}

// Returns true when the peer is finished: a message was taken, the peer closed, an error occurred,
// or the line grew too long. Returns false while more bytes are awaited. Bytes after the first
// newline are discarded, so "open /x\nmore" yields just "open /x".
bool MessagePort::ReadPeer(Peer& peer, std::vector<std::string>& messages) {
    char buf[kMaxMessage];
    for (;;) {
        const ssize_t n = recv(peer.fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
        if (n == 0) return true; // closed before its line ended
        peer.line.append(buf, static_cast<std::size_t>(n));
        if (const auto nl = peer.line.find('\n'); nl != std::string::npos) {
            peer.line.resize(nl);
            if (!peer.line.empty()) messages.push_back(std::move(peer.line));
            return true;
        }
        // A line reaching kMaxMessage bytes without a newline is dropped without a message.
        if (peer.line.size() >= kMaxMessage) return true;
    }
}

void MessagePort::DropPeer(std::size_t index) {
    epoll_ctl(events_, EPOLL_CTL_DEL, peers_[index].fd, nullptr);
    close(peers_[index].fd);
    peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(index));
}

// An all-zero setting disarms the timer when no peer is waiting. The one-nanosecond floor keeps an
// already passed deadline from disarming it, so it fires at once instead.
void MessagePort::ArmTimer() {
    itimerspec when{};
    if (!peers_.empty()) {
        // Peers are kept in the order they came, so the first has the earliest deadline.
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
            peers_.front().deadline - std::chrono::steady_clock::now());
        const long long ns = std::max<long long>(left.count(), 1);
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    timerfd_settime(timer_, 0, &when, nullptr);
}

} // namespace tessaly::platform
