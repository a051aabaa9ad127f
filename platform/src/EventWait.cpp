/*
 * Waits on up to four descriptors at once: the caller's message descriptor, a periodic monotonic
 * timer, a ClockWatch descriptor for wall-clock changes and a signalfd for SIGTERM and SIGINT.
 * Create sets up the timer and the signal descriptor, and the destructor closes them; the message
 * descriptor is only polled and is never closed here. Each Next call blocks until one of them is
 * readable, then reports every ready event together.
 */
#include "platform/EventWait.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tessaly::platform {

// SIGTERM and SIGINT are blocked first so that they queue for the signalfd instead of ending the
// process. If signalfd fails, `signals` is -1, which poll ignores.
std::unique_ptr<EventWait> EventWait::Create(int messageFd, std::chrono::milliseconds period) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(period);
    // The period is split for timespec: 1500 ms gives 1 s and 500000000 ns.
    const timespec step{static_cast<time_t>(seconds.count()),
                        static_cast<long>(std::chrono::nanoseconds(period - seconds).count())};
    const itimerspec every{step, step};
    if (timer < 0 || timerfd_settime(timer, 0, &every, nullptr) != 0) {
        if (timer >= 0) close(timer);
        if (signals >= 0) close(signals);
        return nullptr;
    }
    return std::unique_ptr<EventWait>(new EventWait(messageFd, timer, signals));
}

EventWait::EventWait(int messageFd, int timer, int signals)
    : messageFd_(messageFd), timer_(timer), signals_(signals), clock_(ClockWatch::Create()) {}

EventWait::~EventWait() {
    close(timer_);
    if (signals_ >= 0) close(signals_);
}

EventWait::Events EventWait::Next() {
    pollfd fds[4] = {{messageFd_, POLLIN, 0},
                     {timer_, POLLIN, 0},
                     {clock_ ? clock_->fd() : -1, POLLIN, 0},
                     {signals_, POLLIN, 0}};
    Events events;
    while (poll(fds, 4, -1) < 0)
        if (errno != EINTR) {
            events.failed = true;
            return events;
        }
    events.message = fds[0].revents & POLLIN;
    if (fds[1].revents & POLLIN) {
        std::uint64_t ticks = 0;
        if (read(timer_, &ticks, sizeof ticks) == sizeof ticks) events.ticks = ticks;
    }
    // A failed ClockWatch::Create leaves fd -1, which never reports POLLIN, so the short-circuit
    // keeps clock_ from being used while null.
    events.clockJumped = (fds[2].revents & POLLIN) && clock_->TakeJump();
    // The signal is left unread: a request to stop stands for every later wait too.
    events.stop = fds[3].revents & POLLIN;
    return events;
}

} // namespace tessaly::platform
