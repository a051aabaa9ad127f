// Tells when the system clock was set or the machine resumed from sleep: a timer on the
// real-time clock that the kernel cancels on every such jump (timerfd, TFD_TIMER_CANCEL_ON_SET).
// It is armed a day ahead of now and armed again from now each time it is read, so that it
// sleeps on whatever date the clock shows.
#pragma once

#include <memory>

namespace tessaly::platform {

class ClockWatch {
public:
    // Nothing when the system offers no such timer.
    static std::unique_ptr<ClockWatch> Create();
    ~ClockWatch();
    ClockWatch(const ClockWatch&) = delete;
    ClockWatch& operator=(const ClockWatch&) = delete;

    // Readable when the clock jumped (for poll or a socket notifier).
    int fd() const { return fd_; }
    // Call when fd() is readable: true when the time should be looked at again (the clock
    // jumped, or a day passed); watches on for the next jump.
    bool TakeJump();

private:
    explicit ClockWatch(int fd) : fd_(fd) {}
    bool Arm();
    int fd_;
};

} // namespace tessaly::platform
