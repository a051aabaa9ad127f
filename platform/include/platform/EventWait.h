// The wait of a program without a window toolkit (the keeper daemon): one call sleeps until a
// message arrives, a period passes, the system clock jumps (ClockWatch) or the program is asked
// to stop (SIGTERM, SIGINT), and tells which of them happened.
#pragma once

#include "platform/ClockWatch.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace tessaly::platform {

class EventWait {
public:
    // What woke the wait; several at once are possible.
    struct Events {
        bool message = false;    // the message file is readable
        std::uint64_t ticks = 0; // periods passed since the last wait
        bool clockJumped = false;
        bool stop = false;   // SIGTERM or SIGINT arrived; told again at every later wait
        bool failed = false; // the wait itself failed; nothing else is told
    };

    // Watches `messageFd` for reading and ticks every `period`. From here on SIGTERM and SIGINT
    // no longer end the process but end up as `stop`, so that the program leaves its loop and
    // cleans up as for a quit message. Nothing when the periodic timer cannot be made.
    static std::unique_ptr<EventWait> Create(int messageFd, std::chrono::milliseconds period);
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // Sleeps until at least one event; a signal that interrupts the sleep only resumes it.
    Events Next();

private:
    EventWait(int messageFd, int timer, int signals);

    int messageFd_;
    int timer_;
    int signals_; // -1 when the stop signals cannot be read; they stay blocked
    std::unique_ptr<ClockWatch> clock_;
};

} // namespace tessaly::platform
