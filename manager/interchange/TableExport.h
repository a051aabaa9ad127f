// Exports of the whole table BirthDay, whatever the list shows: all records as a record file or
// CSV, and the phone list. The rows are read through the data module's work query.
#pragma once

#include "FileKind.h"
#include "TDM1.h"

#include <string>

namespace tessaly::interchange {

// `message` receives the completion text for the caller, `rowCount` the number of rows in the
// table (the setting lastsaverecordcount). Failures are shown through the data module's dialogs;
// false also when the work query is busy.
bool ExportAllRecords(store::TDM1& dm, const std::string& fileName, FileKind kind,
                      std::string& message, long long& rowCount);
bool ExportAllPhones(store::TDM1& dm, const std::string& fileName, FileKind kind,
                     std::string& message, long long& rowCount);

} // namespace tessaly::interchange
