// Sending records to someone by mail: the record file is written into a private temporary folder
// and handed to the user's mail program as an attachment.
#pragma once

#include "UserDialogs.h"

#include <functional>
#include <optional>
#include <string>

namespace tessaly::interchange {

// "张三生日记录.ntd" for one person; a "/" in the name, which cannot stand in a file name,
// becomes "_".
std::string SingleRecordMailFileName(const std::string& name);
// "2026-3-5所有生日记录.ntd", or "...最近生日记录.ntd" for the recent birthdays.
std::string ListMailFileName(int year, int month, int day, bool recent);
std::string SingleRecordMailSubject(const std::string& name);
std::string ListMailSubject();
// The mail's text, naming the attachment and the program that opens it.
std::string MailNoteText(const std::string& fileName);

// Writes the attachment through `write` (given its full path; a writer that fails has told the
// user) and hands it over. The result of the hand-off, or nothing when no file was written. The
// attachment is removed at once when the mail program did not take it; otherwise it stays for
// the mail program to read and goes with a later hand-off.
std::optional<int> SendRecordFileByMail(const std::string& fileName, const std::string& subject,
                                        const std::function<bool(const std::string&)>& write,
                                        UserDialogs& ui);

} // namespace tessaly::interchange
