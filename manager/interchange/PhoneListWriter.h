// The phone list: the mobile number (TelNum1) of every row, each distinct number once, one a
// line, for a phone or a bulk-messaging tool.
#pragma once

#include "FileKind.h"
#include "PersonRecord.h"
#include "RecordRowSource.h"
#include "UserDialogs.h"

#include <string>

namespace tessaly::interchange {

// Writes the numbers of every row from the first, a comma after each in CSV; `message` receives
// the completion text for the caller. The rows are back on the first row afterwards.
bool WritePhoneList(RecordRowSource& rows, const std::string& fileName, std::string& message,
                    FileKind kind, UserDialogs& ui);

} // namespace tessaly::interchange
