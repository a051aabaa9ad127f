// The first run's takeover of the previous version's database: find its file through the previous
// version's settings key (read only) or its autostart values, and, with the user's knowledge, copy
// it to where this version keeps its file. Nothing is moved or deleted.
#pragma once

#include <string>

#include "Settings.h"

namespace tessaly {
class TAppSettings;
class UserDialogs;
namespace platform {
class Registry;
}
} // namespace tessaly

namespace tessaly::store {

using ::tessaly::kPreviousSettingsKey;

// Creates the folder of the default database file with its missing parents when that file is
// the configured one; the folder of a file the user chose is never made.
void EnsureDataFolder(TAppSettings& settings);

bool HasPreviousVersion(platform::Registry& registry);
// The previous version's database path, made absolute when its program folder is known.
std::string LocateOldDataFile(platform::Registry& registry);
// The previous version's program folder (trailing '/') from the autostart values, or empty.
std::string FindOldProgramFolder(platform::Registry& registry);
// The file the user picks, asking again after a cancel until the user gives up; empty then.
std::string ChooseOldDataFile(UserDialogs& dialogs, const std::string& proposed);
// Copies the old file to the configured path, never over an existing file.
void CopyOldDataFile(TAppSettings& settings, UserDialogs& dialogs, const std::string& oldPath);

void TakeOverOldData(TAppSettings& settings, platform::Registry& registry, UserDialogs& dialogs);

} // namespace tessaly::store
