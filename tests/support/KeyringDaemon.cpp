/*
 * Starts and stops the outside processes that keyring tests need. RunOnPrivateBus re-executes the
 * program under dbus-run-session, KeyringDaemon forks gnome-keyring-daemon and feeds it the login
 * password on its standard input, and PromptWatch forks dbus-monitor to write session bus traffic
 * into a log file. Start-up and shutdown are both detected by polling with WaitUntil, which asks
 * the bus through dbus-send whether org.freedesktop.secrets has an owner. Each destructor sends
 * SIGTERM and reaps its child, and SawPrompter stops the monitor before it reads the log.
 */
#include "KeyringDaemon.h"

#include "Sandbox.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessaly::test {

namespace {

// Calls `done` up to 200 times, 50 ms apart, so it gives up silently after about 10 seconds;
// callers test the state again themselves afterwards.
template <typename Done> void WaitUntil(Done done) {
    for (int i = 0; i < 200 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace

void RunOnPrivateBus(int argc, char** argv) {
    // The variable marks the re-executed copy, which inherits it and returns here, so the program
    // replaces itself only once.
    if (std::getenv("TESSALY_PRIVATE_BUS")) return;
    setenv("TESSALY_PRIVATE_BUS", "1", 1);
    // /proc/self/exe would be resolved by dbus-run-session to its own file: pass ours by path
    char self[4096];
    // readlink does not add a terminating nul, hence the size minus one and the nul written just
    // after.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) std::exit(2);
    self[n] = '\0';
    // Builds "dbus-run-session -- <our path> <argv[1..]>", dropping our argv[0], with a null
    // pointer at the end as execvp requires.
    std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--"), self};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    execvp("dbus-run-session", args.data());
    // Reached only when execvp failed.
    std::exit(2);
}

bool SecretServiceOnBus() {
    // The exit status is grep's, so this is 0 only when the NameHasOwner reply contained "boolean
    // true"; a failed dbus-send prints nothing and so counts as false.
    return std::system("dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                       "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "
                       "string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'") == 0;
}

KeyringDaemon::KeyringDaemon(const char* loginPassword) {
    int in[2];
    if (pipe(in) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        // In the child the pipe's read end becomes standard input, which the daemon reads the
        // password from with --unlock; both pipe ends are closed so the parent holds the only
        // write end.
        dup2(in[0], STDIN_FILENO);
        close(in[0]);
        close(in[1]);
        if (loginPassword)
            execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock",
                   "--components=secrets", static_cast<char*>(nullptr));
        else
            execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground",
                   "--components=secrets", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent writes the password and a newline, then closes its write end so the daemon sees
    // end of input; without a password the pipe is closed empty.
    close(in[0]);
    if (loginPassword) {
        const std::string line = std::string(loginPassword) + "\n";
        [[maybe_unused]] const ssize_t n = write(in[1], line.data(), line.size());
    }
    close(in[1]);
    // Returns once the service is on the bus or after about 10 s, whichever comes first; Up()
    // tells the caller which.
    WaitUntil(SecretServiceOnBus);
}

KeyringDaemon::~KeyringDaemon() {
    // pid_ stays -1 when pipe() failed and is -1 when fork() failed, so there is no child to stop.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // the next daemon must find the service name free
    WaitUntil([] { return !SecretServiceOnBus(); });
}

bool KeyringDaemon::Up() const {
    return pid_ > 0 && SecretServiceOnBus();
}

bool KeyringDaemon::LockLogin() {
    return std::system("dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                       "/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock "
                       "array:objpath:/org/freedesktop/secrets/collection/login >/dev/null") == 0;
}

PromptWatch::PromptWatch(std::string log) : log_(std::move(log)) {
    pid_ = fork();
    if (pid_ == 0) {
        // dup2 gives the copy on standard output no close-on-exec flag, so dbus-monitor keeps
        // writing to the log after exec.
        const int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDOUT_FILENO);
        execlp("dbus-monitor", "dbus-monitor", "--session", static_cast<char*>(nullptr));
        _exit(127);
    }
    // the monitor's first lines are its own name signals: it listens from then on
    WaitUntil([this] { return !ReadFile(log_).empty(); });
}

PromptWatch::~PromptWatch() {
    Stop();
}

bool PromptWatch::SawPrompter() {
    // The monitor writes its output asynchronously, so lines still in flight get time to reach the
    // log before the process is ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // let the last lines arrive
    Stop();
    return ReadFile(log_).find("Prompter") != std::string::npos;
}

void PromptWatch::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // Resetting pid_ makes Stop idempotent, so the destructor does nothing after SawPrompter.
    pid_ = -1;
}

} // namespace tessaly::test
