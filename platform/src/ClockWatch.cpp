#include "platform/ClockWatch.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tessaly::platform {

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

// An expiry that is never reached: the timer only ever ends by being cancelled.
bool ClockWatch::Arm() {
    itimerspec far{};
    far.it_value.tv_sec = static_cast<time_t>(INT32_MAX);
    return timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) == 0;
}

bool ClockWatch::TakeJump() {
    std::uint64_t expirations = 0;
    const bool jumped = read(fd_, &expirations, sizeof expirations) < 0 && errno == ECANCELED;
    Arm();
    return jumped;
}

} // namespace tessaly::platform
