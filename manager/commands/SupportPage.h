// The maker's support web page, opened by "官方网站", "软件论坛", "服务支持" and the about box.
// Its address is the setting SupportPage; while none is set, those entries open the manual's page
// on getting help. "帮助" and F1 open the manual's first page.
#pragma once

#include <string>

#include "UserDialogs.h"
#include "platform/Launch.h"

namespace tessaly {

// The address the support entries open: the configured page, else `manualHelpPage` (a file
// path; empty when the manual is missing). Blank when there is neither.
std::string SupportAddress(const std::string& page, const std::string& manualHelpPage);

// Opens SupportAddress in the user's default browser. An address without a scheme is taken as an
// https address; one of another scheme than http or https is not opened, nor an empty one: the
// user is told why.
void OpenSupportPage(const std::string& page, const std::string& manualHelpPage,
                     platform::Launcher& launcher, UserDialogs& dialogs);

} // namespace tessaly
