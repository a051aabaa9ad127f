// The start-up's database steps: the start password, then the open of the database.
#pragma once

namespace tessaly {

class TAppSettings;
class UserDialogs;
namespace store {
class TDM1;
}

// With password protection on and a stored password, asks for the password first (a cancel ends
// the start-up: false, nothing opened). Then opens the database through LoadDB; false when that
// failed, after LoadDB has told the user why.
bool OpenDatabaseAtStart(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs);

}  // namespace tessaly
