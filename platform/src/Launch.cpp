/*
 * Starts other programs and waits for or reaps them. Launch takes one of two paths. An attached
 * start uses posix_spawn with signals reset and optional stdout capture or stderr discarding. A
 * detached start resolves the program in PATH itself and runs a double fork in LaunchDetached,
 * which reports the program's pid or failure back through a close-on-exec status pipe.
 * RunForOutput, LaunchElevated (through pkexec when not root) and OpenDocument build on Launch.
 * ReapChildren and ReapWhenEnded collect exit statuses. RealLauncher exposes these calls through
 * the Launcher interface.
 */
#include "platform/Launch.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

extern char** environ;

namespace tessaly::platform {

Launcher::~Launcher() = default;

// An empty PATH entry stands for the current folder. For example "/usr/bin::/bin" tries
// /usr/bin/name, ./name and /bin/name, and a trailing colon gives a final "." entry, because pos
// may equal the size. Only a regular file that this process may execute counts; when none is
// found, the result is empty.
std::string FindInPath(const std::string& name) {
    const char* env = std::getenv("PATH");
    const std::string path = (env && *env) ? env : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t pos = 0; pos <= path.size();) {
        const auto colon = path.find(':', pos);
        const auto end = colon == std::string::npos ? path.size() : colon;
        const std::string folder = end > pos ? path.substr(pos, end - pos) : ".";
        const std::string file = folder + "/" + name;
        struct stat st {};
        if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
            return file;
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    return {};
}

namespace {

// What the processes of a detached start tell the parent through their status pipe.
struct Report {
    // Sent as raw bytes between processes of the same program, so both ends share this exact
    // layout.
    enum Kind : int { ProgramPid, ForkFailed, ExecFailed } kind;
    int value; // the pid, or the errno
};

void Tell(int fd, Report::Kind kind, int value) {
    const Report report{kind, value};
    // a short write to a pipe is atomic; a lost report only costs the pid or the error
    [[maybe_unused]] const ssize_t n = write(fd, &report, sizeof report);
}

// Starts the program through an intermediate process that ends at once, so that the program is
// adopted by the system and is never our zombie, and outlives us.
std::optional<Started> LaunchDetached(const std::string& file, std::vector<char*>& argv,
                                      const LaunchOptions& options) {
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) return std::nullopt;
    int output[2] = {-1, -1};
    if (options.captureOutput && pipe2(output, O_CLOEXEC) != 0) {
        close(status[0]);
        close(status[1]);
        return std::nullopt;
    }
    // The middle process forks the program and exits at once. The program is then orphaned,
    // adopted by the system, and outlives this process.
    const pid_t middle = fork();
    if (middle == 0) {
        // Only async-signal-safe calls from here on: the parent may run other threads.
        if (options.newSession) setsid();
        // _Fork, unlike fork, runs no atfork handlers, which keeps this child within
        // async-signal-safe calls.
        const pid_t program = _Fork();
        if (program == 0) {
            // Ignored dispositions and the signal mask survive execve, so both are reset to their
            // defaults. The calls for SIGKILL and SIGSTOP fail and are ignored.
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            for (int sig = 1; sig < NSIG; ++sig)
                sigaction(sig, &dfl, nullptr);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            // The dup2 copy has no close-on-exec flag, so only stdout stays open in the program;
            // the pipe's original ends close on exec.
            if (options.captureOutput) dup2(output[1], STDOUT_FILENO);
            execve(file.c_str(), argv.data(), environ);
            // Reached only when execve failed; errno still holds its cause.
            Tell(status[1], Report::ExecFailed, errno);
            _exit(127);
        }
        if (program < 0)
            Tell(status[1], Report::ForkFailed, errno);
        else
            Tell(status[1], Report::ProgramPid, program);
        _exit(0);
    }
    // The parent must close its write end, or the read loop below would never see end of file.
    close(status[1]);
    if (options.captureOutput) close(output[1]);
    bool started = middle > 0;
    pid_t pid = -1;
    if (started) {
        // Reaping the middle process here is what keeps it from becoming a zombie; the program
        // itself is not our child.
        while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        // the pipe ends when the program has been executed (close-on-exec) or has given up
        Report report{};
        ssize_t n;
        // The middle's pid report and the program's exec failure may arrive in either order, so
        // reports are read until end of file. Any report other than a pid marks the start as
        // failed, and a short read stops the loop.
        while ((n = read(status[0], &report, sizeof report)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n != static_cast<ssize_t>(sizeof report)) break;
            if (report.kind == Report::ProgramPid)
                pid = report.value;
            else
                started = false;
        }
    }
    close(status[0]);
    if (!started) {
        if (options.captureOutput) close(output[0]);
        return std::nullopt;
    }
    // The pid belongs to a process this one cannot wait for, since it is no longer our child.
    return Started{pid, options.captureOutput ? output[0] : -1};
}

} // namespace

std::optional<Started> Launch(const std::string& program, const std::vector<std::string>& args,
                              const LaunchOptions& options) {
    if (program.empty()) return std::nullopt;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A name without a slash is looked up in PATH.
    const bool bare = program.find('/') == std::string::npos;

    if (options.detached) {
        // execve does no PATH search, so the detached path resolves the name before forking.
        const std::string file = bare ? FindInPath(program) : program;
        if (file.empty()) return std::nullopt;
        return LaunchDetached(file, argv, options);
    }

    int pipeFds[2] = {-1, -1};
    if (options.captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The signal mask is cleared and, through the full default set, every signal is reset to its
    // default action in the child.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.newSession) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    if (options.captureOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (options.discardErrors)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    // glibc reports a failed exec as the result of posix_spawn itself
    const int rc = bare ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // Closing the write end here lets the reader see end of file once the child, the only
    // remaining writer, has exited.
    if (options.captureOutput) close(pipeFds[1]);
    if (rc != 0) {
        if (options.captureOutput) close(pipeFds[0]);
        return std::nullopt;
    }
    return Started{pid, options.captureOutput ? pipeFds[0] : -1};
}

// Reads stdout to end of file before waiting, so a child that fills the pipe cannot block forever.
// Any output is thrown away when the child is killed by a signal or exits with a non-zero status.
std::optional<std::string> RunForOutput(const std::string& program,
                                        const std::vector<std::string>& args) {
    const auto started = Launch(program, args, {.captureOutput = true, .discardErrors = true});
    if (!started) return std::nullopt;
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(started->outputFd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(started->outputFd);
    int status = 0;
    while (waitpid(started->pid, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

bool NeedsElevation() {
    return geteuid() != 0;
}

// Gives pkexec an absolute, resolved program path when one can be found, and falls back to the
// path as given.
std::vector<std::string> PkexecArguments(const std::string& program,
                                         const std::vector<std::string>& args) {
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(program, ec);
    std::vector<std::string> all{ec ? program : canonical.string()};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

std::optional<Started> LaunchElevated(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const LaunchOptions& options) {
    if (!NeedsElevation()) return Launch(program, args, options);
    return Launch("pkexec", PkexecArguments(program, args), options);
}

bool OpenDocument(const std::string& pathOrUrl) {
    return Launch("xdg-open", {pathOrUrl}, {.newSession = true, .detached = true}).has_value();
}

// Collects every ended child without blocking, including children that other code might be waiting
// on.
void ReapChildren() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void ReapWhenEnded(pid_t pid) {
    if (pid <= 0) return;
    // A return of zero means the child is ours and still running; only then is a waiting thread
    // started.
    if (waitpid(pid, nullptr, WNOHANG) != 0) return; // ended and reaped now, or not our child
    // A thread of its own waits for this one child only; other children stay their owners' to wait
    // for, so no SIGCHLD handling of the whole process is changed.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

namespace {

class RealLauncher final : public Launcher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& args) override {
        return Launch(program, args, {.newSession = true, .detached = true}).has_value();
    }
    // Not detached: the returned pid is a child that the caller must reap.
    std::optional<Started> StartElevated(const std::string& program,
                                         const std::vector<std::string>& args,
                                         bool captureOutput) override {
        // pkexec authorises its parent process, so it stays our child; its watch reaps it.
        return LaunchElevated(program, args, {.newSession = false, .captureOutput = captureOutput});
    }
    bool Open(const std::string& pathOrUrl) override { return OpenDocument(pathOrUrl); }
    bool NeedsElevation() override { return platform::NeedsElevation(); }
};

} // namespace

std::unique_ptr<Launcher> SystemLauncher() {
    return std::make_unique<RealLauncher>();
}

} // namespace tessaly::platform
