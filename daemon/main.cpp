// RolarkDaemonP: keeps the notifier WendelNtyP running. Single instance (mutex "rolarkdmmutex"),
// present as window class "rolarkdm", looks for the notifier's window class "TRLKNotifyF" on a
// one-minute timer and starts the notifier from its own folder when it is missing. Ends on the
// registered message "RLKNotify"; a change of the system clock makes it look at once.
#include "KeeperCounter.h"
#include "platform/EventWait.h"
#include "platform/Launch.h"
#include "platform/MessagePort.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"

#include <chrono>
#include <cstdint>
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
    if (platform::NamedMutex::Create("rolarkdmmutex", mutex) !=
        platform::NamedMutex::Outcome::Created)
        return 1;
    std::unique_ptr<platform::MessagePort> window;
    if (platform::MessagePort::Create("rolarkdm", window) !=
        platform::MessagePort::Outcome::Created)
        return 2;

    bool nostartcheck = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).find("nostartcheck") != std::string::npos) nostartcheck = true;

    // SIGTERM and SIGINT end the loop like the quit message, so the socket file is removed.
    const std::unique_ptr<platform::EventWait> wait =
        platform::EventWait::Create(window->fd(), std::chrono::minutes(1));

    unsigned counter = 0;
    if (keeper::StartCheckWanted(nostartcheck)) counter = keeper::CounterAfter(CheckNotifier());

    bool running = wait != nullptr; // without a timer there is nothing to keep
    while (running) {
        const platform::EventWait::Events events = wait->Next();
        if (events.failed) break;
        platform::ReapChildren();
        if (events.message)
            for (const auto& message : window->Receive())
                if (message == "RLKNotify") running = false;
        for (std::uint64_t t = 0; t < events.ticks; ++t)
            if (keeper::Tick(counter)) counter = keeper::CounterAfter(CheckNotifier());
        if (events.clockJumped) counter = keeper::CounterAfter(CheckNotifier());
        if (events.stop) running = false;
    }
    return 0;
}
