// The manager's side of its companion programs: switching the keeper daemon's autostart (through
// the elevated helper Halvine where rights are needed) and asking the reminder program to check.
#pragma once

#include "Autostart.h"
#include "HelperWatch.h"
#include "UserDialogs.h"
#include "platform/Launch.h"
#include "platform/Registry.h"

#include <memory>
#include <string>

namespace tessaly {

struct CompanionContext {
    std::string programFolder;    // with trailing '/'
    platform::Registry& registry;
    platform::Launcher& launcher;
    UserDialogs& dialogs;
};

// The context of the running program: its own folder, the system registry and launcher.
struct SystemCompanions {
    SystemCompanions(UserDialogs& dialogs);
    std::unique_ptr<platform::Registry> registry;
    std::unique_ptr<platform::Launcher> launcher;
    CompanionContext context;
};

// Switches the keeper daemon's autostart on or off. With elevation needed it explains, starts
// Halvine elevated and returns the watch of it (the caller keeps it and pumps it; nullptr when it
// could not be started); otherwise it changes the value itself and reports a failure.
std::unique_ptr<HelperWatch> SetAutostart(bool on, CompanionContext& ctx);

// Asks the notifier in the program folder to check for due birthdays at once (argument "msg"),
// without waiting for it. A notifier that is missing or does not start is told to the user.
bool StartNotifierCheck(const std::string& programFolder, platform::Launcher& launcher,
                        UserDialogs& dialogs);

} // namespace tessaly
