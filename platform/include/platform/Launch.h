// Starting programs: the program file with its arguments exactly as given, never through a shell.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tessaly::platform {

struct LaunchOptions {
    bool newSession = false;    // the child outlives our session and process group (setsid)
    bool captureOutput = false; // the child's standard output goes to a pipe we read
    bool discardErrors = false; // the child's standard error goes to /dev/null (not detached)
    // The program is not our child: started through a process that ends at once, it is adopted
    // by the system, so it never stays our zombie and outlives us. Nobody waits for it.
    bool detached = false;
};

struct Started {
    pid_t pid = -1;
    int outputFd = -1; // the read end of the child's standard output, with captureOutput
};

// Starts `program` (a path, or a bare name looked up in PATH) with `args`. Nothing when it could
// not be started (missing file, no execute right). Unless detached, the caller waits for the
// child, or hands it to ReapWhenEnded or ReapChildren, so that it does not stay a zombie.
std::optional<Started> Launch(const std::string& program, const std::vector<std::string>& args,
                              const LaunchOptions& options = {});

// The program file a bare name stands for, found in PATH; empty when there is none to run.
std::string FindInPath(const std::string& name);

// Runs `program` (a path, or a bare name looked up in PATH) with `args` and waits for it: its
// standard output when it ended with status 0, nothing when it could not be started or failed.
// Its standard error is discarded. For short queries only, since the caller waits.
std::optional<std::string> RunForOutput(const std::string& program,
                                        const std::vector<std::string>& args);

// True unless the process runs as root: changing machine-wide entries needs pkexec.
bool NeedsElevation();

// The arguments for pkexec that start `program` with `args`: the program by its canonical path
// (as given when it has none), since polkit picks the action whose message it shows, such as
// the one of our package for Halvine, by that exact path.
std::vector<std::string> PkexecArguments(const std::string& program,
                                         const std::vector<std::string>& args);

// Starts the program with root rights: through pkexec (which asks the user) unless we are root
// already, then directly.
std::optional<Started> LaunchElevated(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const LaunchOptions& options = {});

// Opens a document or web address in the user's default program (xdg-open).
bool OpenDocument(const std::string& pathOrUrl);

// Collects the exit status of children that have ended, so none stays a zombie.
void ReapChildren();
// Collects the exit status of this child when it ends, without blocking the caller.
void ReapWhenEnded(pid_t pid);

// What a companion-program starter needs; the system one starts real processes, tests record.
class Launcher {
public:
    virtual ~Launcher();
    virtual bool Start(const std::string& program, const std::vector<std::string>& args) = 0;
    virtual std::optional<Started> StartElevated(const std::string& program,
                                                 const std::vector<std::string>& args,
                                                 bool captureOutput) = 0;
    virtual bool Open(const std::string& pathOrUrl) = 0;
    virtual bool NeedsElevation() = 0;
};

std::unique_ptr<Launcher> SystemLauncher();

} // namespace tessaly::platform
