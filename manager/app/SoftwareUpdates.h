// "更新": how this copy of the program is updated. A copy installed from the Debian package is
// updated with the rest of the system by its software updates, which the user may open from
// here; a copy run from a build folder is updated by building newer sources.
#pragma once

#include "UserDialogs.h"
#include "platform/Launch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaly {

// Asks the package manager which package installed a file: the output of
// "dpkg-query --search FILE", nothing when no package did or dpkg-query is missing.
using PackageQuery = std::function<std::optional<std::string>(const std::string& file)>;
std::optional<std::string> QueryDpkg(const std::string& file);

// True when package "tessaly" installed the manager in `programFolder` (with trailing '/').
bool InstalledByPackage(const std::string& programFolder, const PackageQuery& query = QueryDpkg);

// A desktop's software updater and the arguments that open its page of updates.
struct SoftwareUpdater {
    const char* program;
    std::vector<std::string> args;
};

// The updaters we know, in the order they are offered: GNOME's, Ubuntu's and KDE's.
const std::vector<SoftwareUpdater>& KnownSoftwareUpdaters();

struct UpdateContext {
    std::string version;
    bool fromPackage = false;
    platform::Launcher& launcher;
    UserDialogs& dialogs;
    // The program file of a bare name, empty when there is none (platform::FindInPath).
    std::function<std::string(const std::string&)> findProgram = platform::FindInPath;
};

// Tells the user which version runs and how it is updated; from the package it offers to open
// the first installed software updater, and tells when that does not start.
void ExplainUpdates(const UpdateContext& ctx);

} // namespace tessaly
