#include "TableExport.h"

#include "PhoneListWriter.h"
#include "RecordFileWriter.h"
#include "TableRowSource.h"
#include "UserDialogs.h"

namespace tessaly::interchange {

namespace {

template <typename Writer>
bool ExportTable(store::TDM1& dm, const std::string& fileName, FileKind kind,
                 std::string& message, long long& rowCount, Writer write) {
    TableRowSource rows(dm.TotalADOConnection.Database());
    if (!write(rows, fileName, message, kind, dm.Dialogs())) return false;
    rowCount = static_cast<long long>(rows.Count());
    return true;
}

} // namespace

bool ExportAllRecords(store::TDM1& dm, const std::string& fileName, FileKind kind,
                      std::string& message, long long& rowCount) {
    return ExportTable(dm, fileName, kind, message, rowCount, WriteRecordFile);
}

bool ExportAllPhones(store::TDM1& dm, const std::string& fileName, FileKind kind,
                     std::string& message, long long& rowCount) {
    return ExportTable(dm, fileName, kind, message, rowCount, WritePhoneList);
}

} // namespace tessaly::interchange
