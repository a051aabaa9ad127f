#include "HelperWatch.h"

#include "ApplicationTitle.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessaly {

HelperWatch::HelperWatch(const platform::Started& started)
    : pid_(started.pid), fd_(started.outputFd) {
    if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

HelperWatch::~HelperWatch() {
    if (fd_ >= 0) close(fd_);
    platform::ReapWhenEnded(pid_); // the helper may still run
}

void HelperWatch::ShowLines(UserDialogs& dialogs, bool all) {
    std::size_t nl;
    while ((nl = pending_.find('\n')) != std::string::npos) {
        const std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        if (!line.empty()) dialogs.ShowMessage(line, ApplicationTitle);
    }
    if (all && !pending_.empty()) {
        dialogs.ShowMessage(pending_, ApplicationTitle);
        pending_.clear();
    }
}

bool HelperWatch::Pump(UserDialogs& dialogs) {
    if (fd_ < 0) return false;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
            pending_.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            ShowLines(dialogs, false);
            return true;
        }
        break; // end of output (or a read error): the helper is done
    }
    ShowLines(dialogs, true);
    close(fd_);
    fd_ = -1;
    ReportExit(dialogs);
    return false;
}

void HelperWatch::ReportExit(UserDialogs& dialogs) {
    // Its output closed, the helper is about to end: its status is awaited a short while, then
    // it is collected without waiting, and whatever it did has been printed already.
    if (pid_ <= 0) return;
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 100 && ended == 0; ++i) {
        ended = waitpid(pid_, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) platform::ReapWhenEnded(pid_);
    pid_ = -1;
    if (ended > 0 && WIFEXITED(status) &&
        (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127))
        dialogs.ShowMessage(kHelperNotRun, ApplicationTitle);
}

void HelperWatch::Wait(UserDialogs& dialogs) {
    while (Pump(dialogs)) {
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, -1);
    }
}

} // namespace tessaly
