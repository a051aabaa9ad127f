// RolarkDaemonP: keeps the notifier WendelNtyP running. Single instance (mutex "rolarkdmmutex"),
// present as window class "rolarkdm", looks for the notifier's window class "TRLKNotifyF" on a
// one-minute timer and starts the notifier from its own folder when it is missing. Ends on the
// registered message "RLKNotify"; a change of the system clock makes it look at once.
#include "KeeperCounter.h"
#include "platform/ClockWatch.h"
#include "platform/Launch.h"
#include "platform/MessagePort.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

using namespace tessaly;

keeper::CheckResult CheckNotifier() {
    if (platform::FindWindowClass("TRLKNotifyF")) return keeper::CheckResult::NotifierFound;
    const std::string notifier = platform::GetProgramFolder() + "WendelNtyP";
    return platform::Launch(notifier, {}, {.newSession = true}) ? keeper::CheckResult::Started
                                                                 : keeper::CheckResult::StartFailed;
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<platform::NamedMutex> mutex;
    if (platform::NamedMutex::Create("rolarkdmmutex", mutex) != platform::NamedMutex::Outcome::Created)
        return 1;
    std::unique_ptr<platform::MessagePort> window;
    if (platform::MessagePort::Create("rolarkdm", window) != platform::MessagePort::Outcome::Created)
        return 2;

    bool nostartcheck = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).find("nostartcheck") != std::string::npos) nostartcheck = true;

    // SIGTERM and SIGINT end the loop like the quit message, so the socket file is removed.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    const int minute = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec every{{60, 0}, {60, 0}};
    const bool timerOk = minute >= 0 && timerfd_settime(minute, 0, &every, nullptr) == 0;
    const std::unique_ptr<platform::ClockWatch> clock = platform::ClockWatch::Create();

    unsigned counter = 0;
    if (keeper::StartCheckWanted(nostartcheck)) counter = keeper::CounterAfter(CheckNotifier());

    bool running = timerOk; // without a timer there is nothing to keep
    while (running) {
        pollfd fds[4] = {{window->fd(), POLLIN, 0},
                         {minute, POLLIN, 0},
                         {clock ? clock->fd() : -1, POLLIN, 0},
                         {signals, POLLIN, 0}};
        if (poll(fds, 4, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        platform::ReapChildren();
        if (fds[0].revents & POLLIN)
            for (const auto& message : window->Receive())
                if (message == "RLKNotify") running = false;
        if (fds[1].revents & POLLIN) {
            std::uint64_t ticks = 0;
            if (read(minute, &ticks, sizeof ticks) == sizeof ticks)
                for (std::uint64_t t = 0; t < ticks; ++t)
                    if (keeper::Tick(counter)) counter = keeper::CounterAfter(CheckNotifier());
        }
        if ((fds[2].revents & POLLIN) && clock->TakeJump())
            counter = keeper::CounterAfter(CheckNotifier());
        if (fds[3].revents & POLLIN) running = false;
    }
    return 0;
}
