#include "platform/ClockWatch.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tessaly::platform {

namespace {

// How far ahead of now the timer is armed. Reaching it is no jump, only a reason to look again;
// an instant fixed once for all (the end of 32-bit time) would lie in the past on a clock set
// beyond it, and the timer would fire without pause.
constexpr time_t kAheadSeconds = 24 * 60 * 60;

} // namespace

std::unique_ptr<ClockWatch> ClockWatch::Create() {
    const int fd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0) return nullptr;
    std::unique_ptr<ClockWatch> watch(new ClockWatch(fd));
    if (!watch->Arm()) return nullptr;
    return watch;
}

ClockWatch::~ClockWatch() {
    close(fd_);
}

bool ClockWatch::Arm() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    itimerspec ahead{};
    ahead.it_value.tv_sec = now.tv_sec <= std::numeric_limits<time_t>::max() - kAheadSeconds
                                ? now.tv_sec + kAheadSeconds
                                : std::numeric_limits<time_t>::max();
    return timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &ahead, nullptr) == 0;
}

bool ClockWatch::TakeJump() {
    std::uint64_t expirations = 0;
    const ssize_t n = read(fd_, &expirations, sizeof expirations);
    // ECANCELED: the clock was set. A count: the instant ahead was reached, which a clock that
    // moved on by itself also does; either way the time is looked at again from now.
    const bool lookAgain = (n < 0 && errno == ECANCELED) || n == sizeof expirations;
    Arm();
    return lookAgain;
}

} // namespace tessaly::platform
