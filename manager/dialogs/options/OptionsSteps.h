// The work of the options dialog without the widgets: the checks and questions of OK, the
// autostart alignment and the password questions. Plain C++; the user is asked and told through
// UserDialogs.
#pragma once

#include "Companions.h"
#include "UserDialogs.h"

#include <optional>
#include <string>

namespace tessaly::options {

inline constexpr int kMaxNotifyDays = 365;
inline constexpr char kDone[] = "好像成功了！";

// The database file for a file picked in the browse dialog: only its folder counts, followed by
// "BirthNty.Dat". Surrounding double quotes are dropped first.
std::string DataFileInFolderOf(std::string picked);

// OK's first step: a notify window of a year or more is refused with the message; false then.
bool AcceptNotifyDays(int days, UserDialogs& dialogs);

// The reminder given on every OK while the automatic update check stays off.
void WarnIfUpdateCheckOff(bool autoCheckUpdate, UserDialogs& dialogs);

// Brings the daemon's autostart entry in line with the setting; a failure is told. An entry already
// as wanted is left alone, without a word.
void AlignAutostart(bool on, CompanionContext& ctx);

// The question before taking a folder that already holds a database file. True to go on (Yes,
// or no file there), false to keep the old database (Cancel).
bool MayTakeDestination(const std::string& destination, const std::string& oldPath,
                        UserDialogs& dialogs);

// The folder of a database path, with its trailing separator, as the success message names it.
std::string FolderOf(const std::string& path);

// The password questions: the old password when one is set (checked against `current`), then
// the new one twice. Nothing when the user cancels, the old one is wrong or the two differ (the
// user has been told). An empty new password removes the password.
struct PasswordChange {
    std::string oldPassword;
    std::string newPassword;
};
std::optional<PasswordChange> AskPasswordChange(const std::string& current, UserDialogs& dialogs);

// The texts of the daemon status label and of its button, for whether the keeper daemon and the
// reminder program run. Reminders run only with both: with one missing the button starts it.
struct DaemonStatusTexts {
    const char* label;
    const char* button;
};
DaemonStatusTexts DaemonStatus(bool daemon, bool notifier);

} // namespace tessaly::options
