// The user manual: HTML pages installed with the package under <prefix>/share/tessaly/manual,
// and written by the build into <build>/manual beside the build's program folder <build>/bin.
#pragma once

#include "UserDialogs.h"
#include "platform/Launch.h"

#include <string>

namespace tessaly {

// The manual's pages this program opens.
inline constexpr char kManualIndexPage[] = "index.html";
inline constexpr char kManualHelpPage[] = "help.html";
inline constexpr char kManualOptionsPage[] = "options.html";

// The manual's folder for programs in `programFolder` (with trailing '/'): the installed one,
// else the build's; empty when neither holds the manual's first page.
std::string FindManualFolder(const std::string& programFolder);

// The full path of a page of the manual; empty when the manual is missing.
std::string ManualPage(const std::string& programFolder, const std::string& page);

// Opens a page of the manual (a file path; empty when the manual is missing) in the browser.
void OpenManualPage(const std::string& manualPage, platform::Launcher& launcher,
                    UserDialogs& dialogs);

} // namespace tessaly
