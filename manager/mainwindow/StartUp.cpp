/*
 * Picks the start password and hands it to LoadDB with an empty second argument: the stored
 * password, unless protection is on, in which case a typed one replaces it.
 */
#include "StartUp.h"

#include "Settings.h"
#include "TDM1.h"
#include "UserDialogs.h"

namespace tessaly {

bool OpenDatabaseAtStart(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs) {
    std::string startPassword = settings.wsp;
    // With no stored password the user is not asked, even with protection on, and the empty stored
    // value goes to LoadDB.
    if (settings.wspsah && !settings.wsp.empty()) {
        const auto typed = dialogs.AskPassword("请输入密码：");
        if (!typed) return false;
        startPassword = *typed;
    }
    return dm.LoadDB(startPassword, "");
}

}  // namespace tessaly
