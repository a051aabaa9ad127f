// The autostart values of the companion programs in the machine's Run key. Each value holds the
// program's full path between double quotes; on Linux it is the Exec= line of the autostart entry
// <value>.desktop.
#pragma once

#include "platform/Registry.h"

#include <string>

namespace tessaly {

enum class CompanionProgram { Daemon, Notifier };

// "QMVNTLarkDae" for the keeper daemon, "QMVNTLark" for the notifier.
std::string AutostartValueName(CompanionProgram program);
// The program's file name: "RolarkDaemonP" or "WendelNtyP".
std::string CompanionFileName(CompanionProgram program);
// The data the value should hold: '"' + programFolder + file name + '"'.
std::string ExpectedAutostartData(const std::string& programFolder, CompanionProgram program);

// True when the value holds the expected quoted path, compared without regard to letter case.
bool CheckAutostartValue(platform::Registry& registry, const std::string& programFolder,
                         CompanionProgram program);
// Writes the expected quoted path, creating the key when missing; true when written.
bool WriteAutostartValue(platform::Registry& registry, const std::string& programFolder,
                         CompanionProgram program);
// Deletes the value without creating the key; false when it was missing or could not be deleted.
bool DeleteAutostartValue(platform::Registry& registry, CompanionProgram program);

} // namespace tessaly
