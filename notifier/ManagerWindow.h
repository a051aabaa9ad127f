// "打开生日管理": the manager's window in front, whether the manager runs already or not.
#pragma once

#include <string>

namespace tessaly::notifier {

// The manager's window class and the message that brings its window to the front.
inline constexpr char kManagerWindowClass[] = "TMainF";
inline constexpr char kManagerRaiseMessage[] = "rlkraise";

// Asks a running manager to bring its window to the front, else starts WendelMgrP of
// `programFolder` (a new manager's window comes up in front by itself). False when neither
// worked.
bool OpenManager(const std::string& programFolder);

} // namespace tessaly::notifier
