/*
 * Tests the named mutex, the message port and the runtime folder that let programs of one user
 * find each other by name. NamedMutex and MessagePort both live in the folder that RuntimeFolder
 * returns, a private rlk folder under the session runtime folder, and both fail when that folder
 * is not private. A MessagePort is a Unix stream socket named after a window class. PostToClass,
 * FindWindowClass and BroadcastMessage connect to such sockets, and PostToClass sends lines of
 * text that Receive hands back as a list of messages. Each test runs inside a Sandbox that
 * supplies its runtime and root folders.
 */
#include "Sandbox.h"
#include "platform/MessagePort.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace tessaly::platform {
namespace {

using test::Sandbox;

TEST(NamedMutex, OneHolderUntilReleased) {
    Sandbox box;
    std::unique_ptr<NamedMutex> first, second;
    // The name stays taken while the first holder lives, and Exists reports it.
    ASSERT_EQ(NamedMutex::Create("rolarkdmmutex", first), NamedMutex::Outcome::Created);
    EXPECT_EQ(NamedMutex::Create("rolarkdmmutex", second), NamedMutex::Outcome::AlreadyExists);
    EXPECT_TRUE(NamedMutex::Exists("rolarkdmmutex"));
    EXPECT_FALSE(NamedMutex::Exists("rlkmgr"));
    // Destroying the holder releases the name, so Exists turns false.
    first.reset();
    EXPECT_FALSE(NamedMutex::Exists("rolarkdmmutex"));
    // A name that would lead out of the folder fails instead of creating anything.
    EXPECT_EQ(NamedMutex::Create("../escape", second), NamedMutex::Outcome::Failed);
}

TEST(NamedMutex, UnsafeRuntimeFolderFailsClosed) {
    // Each case spoils the private folder after RuntimeFolder has made it once.
    const struct {
        const char* name;
        bool (*spoil)(const Sandbox& box); // after the folder was made once; false: not here
    } cases[] = {
        {"our folder opened to others",
         [](const Sandbox& box) { return chmod((box.runtimeDir() + "/rlk").c_str(), 0777) == 0; }},
        {"the session's runtime folder opened to others",
         [](const Sandbox& box) { return chmod(box.runtimeDir().c_str(), 0777) == 0; }},
        {"our folder replaced by a symbolic link",
         [](const Sandbox& box) {
             // The folder is swapped for a symbolic link to a private folder, so RuntimeFolder
             // must reject the link even though its target has mode 0700.
             const std::string rlk = box.runtimeDir() + "/rlk";
             return rmdir(rlk.c_str()) == 0 &&
                    mkdir((box.root() + "/elsewhere").c_str(), 0700) == 0 &&
                    symlink((box.root() + "/elsewhere").c_str(), rlk.c_str()) == 0;
         }},
        {"our folder owned by another user",
         [](const Sandbox& box) {
             // only root can give a folder away
             return geteuid() == 0 && chown((box.runtimeDir() + "/rlk").c_str(), 65534, 65534) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        // The first call makes the folder and returns its path, which gives spoil something to act
        // on.
        ASSERT_EQ(RuntimeFolder(), box.runtimeDir() + "/rlk");
        // Only chown needs root, so a case that could not be set up is skipped, and the test fails
        // if that happens as root.
        if (!c.spoil(box)) {
            EXPECT_NE(geteuid(), 0u) << "could not set the case up";
            continue;
        }
        // The empty path signals an unsafe folder; mutex and port creation that depend on it must
        // then fail rather than fall back to another place.
        EXPECT_EQ(RuntimeFolder(), "");
        std::unique_ptr<NamedMutex> m;
        EXPECT_EQ(NamedMutex::Create("rlkmgr", m), NamedMutex::Outcome::Failed);
        std::unique_ptr<MessagePort> port;
        EXPECT_EQ(MessagePort::Create("rolarkdm", port), MessagePort::Outcome::Failed);
    }
}

TEST(NamedMutex, WithoutASessionRuntimeFolderNoSharedTempNameIsUsed) {
    // With /run/user/<uid> present, RuntimeFolder would use it even without the variable, so the
    // fallback could not be reached.
    if (access(("/run/user/" + std::to_string(geteuid())).c_str(), F_OK) == 0)
        GTEST_SKIP() << "the system keeps a runtime folder for this user; it would be used";
    Sandbox box;
    // Unsetting XDG_RUNTIME_DIR forces the fallback, a folder whose name starts with rlk- under
    // the cache home.
    box.SetEnv("XDG_RUNTIME_DIR", std::nullopt);
    box.SetEnv("XDG_CACHE_HOME", box.root() + "/cache");
    const std::string folder = RuntimeFolder();
    // rfind from position 0 succeeds only at the start, so this is a prefix test.
    EXPECT_EQ(folder.rfind(box.root() + "/cache/rlk-", 0), 0u) << folder;
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    // lstat checks the folder itself, not a link target; the folder must be private to the user.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // two programs of the user meet there
    std::unique_ptr<NamedMutex> first, second;
    ASSERT_EQ(NamedMutex::Create("rlkmgr", first), NamedMutex::Outcome::Created);
    EXPECT_EQ(NamedMutex::Create("rlkmgr", second), NamedMutex::Outcome::AlreadyExists);
    std::unique_ptr<MessagePort> daemon;
    ASSERT_EQ(MessagePort::Create("rolarkdm", daemon), MessagePort::Outcome::Created);
    EXPECT_TRUE(FindWindowClass("rolarkdm"));
}

TEST(MessagePort, PostFindAndBroadcast) {
    Sandbox box;
    std::unique_ptr<MessagePort> daemon, notifier, taken;
    // Before any port exists, lookup and post both fail.
    EXPECT_FALSE(FindWindowClass("rolarkdm"));
    EXPECT_FALSE(PostToClass("rolarkdm", "RLKNotify"));
    ASSERT_EQ(MessagePort::Create("rolarkdm", daemon), MessagePort::Outcome::Created);
    ASSERT_EQ(MessagePort::Create("TRLKNotifyF", notifier), MessagePort::Outcome::Created);
    // A second port of a class is refused while the first one lives.
    EXPECT_EQ(MessagePort::Create("rolarkdm", taken), MessagePort::Outcome::ClassTaken);
    EXPECT_TRUE(FindWindowClass("rolarkdm"));
    // FindWindowClass probes by connecting. This Receive drains those empty connections so that
    // the next Receive holds only the posted messages.
    daemon->Receive(); // the connects of FindWindowClass carry no message

    EXPECT_TRUE(PostToClass("rolarkdm", "RLKNotify"));
    EXPECT_TRUE(PostToClass("rolarkdm", "rlkcloseapp"));
    // Both posts come back in the order they were sent, from one Receive.
    EXPECT_EQ(daemon->Receive(), (std::vector<std::string>{"RLKNotify", "rlkcloseapp"}));
    EXPECT_TRUE(notifier->Receive().empty());
    // A newline ends each message on the socket, so a message that holds one is refused.
    EXPECT_FALSE(PostToClass("rolarkdm", "two\nlines"));

    // The return value is the number of ports reached, here two.
    EXPECT_EQ(BroadcastMessage("RLKNotify"), 2);
    EXPECT_EQ(daemon->Receive(), std::vector<std::string>{"RLKNotify"});
    EXPECT_EQ(notifier->Receive(), std::vector<std::string>{"RLKNotify"});

    notifier.reset(); // its socket file goes with it
    // With its socket file gone, the notifier is no longer found and the broadcast reaches only
    // the daemon.
    EXPECT_FALSE(FindWindowClass("TRLKNotifyF"));
    EXPECT_EQ(BroadcastMessage("RLKNotify"), 1);
}

TEST(MessagePort, StaleSocketOfADeadOwnerIsReplaced) {
    Sandbox box;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child makes the port and exits without destroying it, which leaves the socket file
    // behind with nobody listening.
    if (pid == 0) {
        std::unique_ptr<MessagePort> port;
        MessagePort::Create("rolarkdm", port);
        port.release(); // leak it: the socket file stays, as after a crash
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(test::Exists(box.runtimeDir() + "/rlk/rolarkdm.sock"));
    // A socket file that nobody listens on counts as absent.
    EXPECT_FALSE(FindWindowClass("rolarkdm"));
    std::unique_ptr<MessagePort> port;
    // Create replaces the stale file instead of reporting ClassTaken.
    ASSERT_EQ(MessagePort::Create("rolarkdm", port), MessagePort::Outcome::Created);
    EXPECT_TRUE(PostToClass("rolarkdm", "RLKNotify"));
    EXPECT_EQ(port->Receive(), std::vector<std::string>{"RLKNotify"});
}

// A connected socket of our own user to the window class, or -1.
int ConnectToClass(const Sandbox& box, const std::string& className) {
    // The same path layout the port uses for its socket file.
    const std::string path = box.runtimeDir() + "/rlk/" + className + ".sock";
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copying at most one byte less than sun_path leaves the last byte zero from the
    // value-initialised addr.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool Send(int fd, const std::string& bytes) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE, and a
    // short send counts as failure.
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Whether the port's descriptor becomes readable within the time.
bool Readable(int fd, int withinMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, withinMs) == 1;
}

// True once the peer's end was closed by the port (it reads the end of the stream).
bool ClosedByPort(int fd) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    // A zero-byte recv means end of stream. If data is waiting, recv returns 1 and the check is
    // false.
    return poll(&p, 1, 0) == 1 && recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

// Connections of our own user that send nothing, or a line in pieces, neither hold up the
// messages of others nor stay open for good; of too many at once the oldest go.
TEST(MessagePort, SilentOrSlowPeersNeverHoldUpTheOthers) {
    Sandbox box;
    std::unique_ptr<MessagePort> port;
    ASSERT_EQ(MessagePort::Create("TRLKNotifyF", port), MessagePort::Outcome::Created);
    std::vector<int> idle;
    // Fifteen peers connect and never send anything.
    for (int i = 0; i < 15; ++i)
        idle.push_back(ConnectToClass(box, "TRLKNotifyF"));
    // This peer sends only the start of a line, with no newline.
    const int slow = ConnectToClass(box, "TRLKNotifyF");
    ASSERT_TRUE(Send(slow, "RLKNo"));
    EXPECT_TRUE(PostToClass("TRLKNotifyF", "msg"));

    const auto start = std::chrono::steady_clock::now();
    // The complete message must arrive in well under one peer deadline, without waiting on the
    // idle or half-sent peers.
    EXPECT_EQ(port->Receive(), std::vector<std::string>{"msg"});
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(MessagePort::kPeerDeadlineMs / 2))
        << "the silent peers were waited for";
    EXPECT_FALSE(Readable(port->fd(), 0));

    // the rest of a line completes it
    ASSERT_TRUE(Send(slow, "tify\n"));
    // The rest of the line makes the port readable, and the message comes back joined with its
    // first piece.
    ASSERT_TRUE(Readable(port->fd(), 1000));
    EXPECT_EQ(port->Receive(), std::vector<std::string>{"RLKNotify"});

    // the silent ones are dropped at their deadlines, each of which wakes the port; peers that
    // connected a little later (a slow machine) go at a later wake-up
    const auto allClosed = [&] {
        return std::all_of(idle.begin(), idle.end(), [](int fd) { return ClosedByPort(fd); });
    };
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(MessagePort::kPeerDeadlineMs * 3);
    while (!allClosed() && std::chrono::steady_clock::now() < giveUp) {
        // Each wake-up needs a Receive so that the port can close expired peers; these wake-ups
        // carry no messages.
        if (Readable(port->fd(), 50)) {
            EXPECT_TRUE(port->Receive().empty());
        }
    }
    for (const int fd : idle) {
        EXPECT_TRUE(ClosedByPort(fd));
        close(fd);
    }
    close(slow);

    // more silent peers than the port keeps: the oldest are closed at once
    idle.clear();
    // kMaxPeers + 5 peers connect, with a Receive after each that lets the port accept and, past
    // the limit, close the oldest. That leaves exactly the first five closed.
    for (std::size_t i = 0; i < MessagePort::kMaxPeers + 5; ++i) {
        idle.push_back(ConnectToClass(box, "TRLKNotifyF"));
        EXPECT_TRUE(port->Receive().empty());
    }
    for (std::size_t i = 0; i < idle.size(); ++i) {
        EXPECT_EQ(ClosedByPort(idle[i]), i < 5) << i;
        close(idle[i]);
    }
    // After evicting peers the port still accepts a new one and hears its message.
    EXPECT_TRUE(PostToClass("TRLKNotifyF", "msg"));
    EXPECT_EQ(port->Receive(), std::vector<std::string>{"msg"});
}

TEST(MessagePort, PeerOfAnotherUserIsNotHeard) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    Sandbox box;
    std::unique_ptr<MessagePort> port;
    ASSERT_EQ(MessagePort::Create("rolarkdm", port), MessagePort::Outcome::Created);
    // open the way to the socket, so that only the credential check stands between
    chmod(box.root().c_str(), 0755);
    // Opening each folder on the way to others leaves the peer credential check as the only
    // barrier.
    chmod(box.runtimeDir().c_str(), 0755);
    chmod((box.runtimeDir() + "/rlk").c_str(), 0755);
    const std::string path = box.runtimeDir() + "/rlk/rolarkdm.sock";
    chmod(path.c_str(), 0777);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child drops to uid and gid 65534. The exit codes 3, 4 and 5 tell which step failed.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(4);
        const char msg[] = "RLKNotify\n";
        _exit(write(fd, msg, sizeof msg - 1) == sizeof msg - 1 ? 0 : 5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user could not reach the socket";
    // The other user's message was delivered to the socket, yet the port returns nothing.
    EXPECT_TRUE(port->Receive().empty());
    // our own user is still heard
    chmod((box.runtimeDir() + "/rlk").c_str(), 0700);
    EXPECT_TRUE(PostToClass("rolarkdm", "RLKNotify"));
    EXPECT_EQ(port->Receive(), std::vector<std::string>{"RLKNotify"});
}

} // namespace
} // namespace tessaly::platform
