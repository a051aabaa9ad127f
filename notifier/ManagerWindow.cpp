#include "ManagerWindow.h"

#include "platform/Launch.h"
#include "platform/MessagePort.h"

namespace tessaly::notifier {

bool OpenManager(const std::string& programFolder) {
    // A second manager would end at once without showing the first one.
    if (platform::PostToClass(kManagerWindowClass, kManagerRaiseMessage)) return true;
    return platform::Launch(programFolder + "WendelMgrP", {}, {.detached = true}).has_value();
}

} // namespace tessaly::notifier
