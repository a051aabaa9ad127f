// Exports of the whole table BirthDay, whatever the list shows: all records as a record file or
// CSV, and the phone list.
#pragma once

#include "FileKind.h"
#include "TDM1.h"

#include <string>

namespace tessaly::interchange {

// `message` receives the completion text for the caller, `rowCount` the number of rows in the
// table (the setting lastsaverecordcount). The rows are stepped from the table, not held in
// memory. Write failures are shown through the data module's dialogs; a failure to read the table
// throws store::SqlError.
bool ExportAllRecords(store::TDM1& dm, const std::string& fileName, FileKind kind,
                      std::string& message, long long& rowCount);
bool ExportAllPhones(store::TDM1& dm, const std::string& fileName, FileKind kind,
                     std::string& message, long long& rowCount);

} // namespace tessaly::interchange
