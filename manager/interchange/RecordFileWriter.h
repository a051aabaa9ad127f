// Writing record files and CSV files. `message` receives the text the caller shows on success;
// failures are shown here.
#pragma once

#include "FileKind.h"
#include "PersonRecord.h"
#include "RecordRowSource.h"
#include "UserDialogs.h"

#include <string>

namespace tessaly::interchange {

// Every row of `rows` from the first, as a record file (with its version line) or as CSV. The
// rows are back on the first row afterwards.
bool WriteRecordFile(RecordRowSource& rows, const std::string& fileName, std::string& message,
                     FileKind kind, UserDialogs& ui);

// One record as a record file.
bool WriteSingleRecordFile(const store::TPersonInfoRecord& record, const std::string& fileName,
                           std::string& message, UserDialogs& ui);

} // namespace tessaly::interchange
