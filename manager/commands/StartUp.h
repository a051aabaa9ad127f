// The start-up's data steps: the folder of the database file, the start password, then the open
// of the database. Plain C++: the user is asked and told through UserDialogs.
#pragma once

#include <functional>
#include <string>

namespace tessaly {

class TAppSettings;
class UserDialogs;
namespace store {
class TDM1;
}

// Creates the folder of the configured database file with its missing parents. When it cannot be
// created, the database moves, as the open does for a missing file, to BirthNty.Dat in the program
// folder when one lies there, else to the shared data folder (created here), and the user is told.
// False, after a message, when not even that folder can be created.
bool PrepareDataFolder(TAppSettings& settings, const std::string& programFolder,
                       UserDialogs& dialogs);

// With password protection on and a stored password, asks for the password first (a cancel ends
// the start-up: false, nothing opened). Then opens the database through LoadDB; false when that
// failed, after LoadDB has told the user why.
bool OpenDatabaseAtStart(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs);

// Runs a step of the start-up. An error it raises is told to the user ("程序启动失败：" and the
// error's text) and ends the start-up: false. Never lets an error end the process unreported.
bool RunStartStep(UserDialogs& dialogs, const std::function<void()>& step);

} // namespace tessaly
