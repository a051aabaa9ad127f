// The maker's support web page, opened by "官方网站", "软件论坛" and "服务支持". Its address is
// the setting SupportPage; the program carries none of its own.
#pragma once

#include <string>

#include "UserDialogs.h"
#include "platform/Launch.h"

namespace tessaly {

// Opens the page in the user's default browser. An address without a scheme is taken as an
// https address; one of another scheme than http or https is not opened, nor an empty one: the
// user is told why.
void OpenSupportPage(const std::string& page, platform::Launcher& launcher, UserDialogs& dialogs);

} // namespace tessaly
