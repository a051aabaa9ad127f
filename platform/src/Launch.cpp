#include "platform/Launch.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessaly::platform {

Launcher::~Launcher() = default;

std::optional<Started> Launch(const std::string& program, const std::vector<std::string>& args,
                              const LaunchOptions& options) {
    if (program.empty()) return std::nullopt;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (options.captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.newSession) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    if (options.captureOutput) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);

    pid_t pid = -1;
    // glibc reports a failed exec as the result of posix_spawn itself
    const bool bare = program.find('/') == std::string::npos;
    const int rc = bare ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (options.captureOutput) close(pipeFds[1]);
    if (rc != 0) {
        if (options.captureOutput) close(pipeFds[0]);
        return std::nullopt;
    }
    return Started{pid, options.captureOutput ? pipeFds[0] : -1};
}

bool NeedsElevation() { return geteuid() != 0; }

std::optional<Started> LaunchElevated(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const LaunchOptions& options) {
    if (!NeedsElevation()) return Launch(program, args, options);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    return Launch("pkexec", all, options);
}

bool OpenDocument(const std::string& pathOrUrl) {
    return Launch("xdg-open", {pathOrUrl}, {.newSession = true}).has_value();
}

void ReapChildren() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {}
}

namespace {

class RealLauncher final : public Launcher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& args) override {
        return Launch(program, args, {.newSession = true}).has_value();
    }
    std::optional<Started> StartElevated(const std::string& program,
                                         const std::vector<std::string>& args,
                                         bool captureOutput) override {
        return LaunchElevated(program, args, {.newSession = false, .captureOutput = captureOutput});
    }
    bool Open(const std::string& pathOrUrl) override { return OpenDocument(pathOrUrl); }
    bool NeedsElevation() override { return platform::NeedsElevation(); }
};

} // namespace

std::unique_ptr<Launcher> SystemLauncher() { return std::make_unique<RealLauncher>(); }

} // namespace tessaly::platform
