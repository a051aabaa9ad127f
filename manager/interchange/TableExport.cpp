#include "TableExport.h"

#include "PhoneListWriter.h"
#include "QueryRowSource.h"
#include "RecordFileWriter.h"
#include "UserDialogs.h"
#include "WorkQuery.h"

namespace tessaly::interchange {

namespace {

template <typename Writer>
bool ExportTable(store::TDM1& dm, const std::string& fileName, FileKind kind,
                 std::string& message, long long& rowCount, Writer write) {
    store::WorkQuery work(dm);
    if (!work.Run("SELECT * FROM BirthDay")) return false;
    rowCount = work.query().RecordCount();
    QueryRowSource rows(dm, work.query());
    return write(rows, fileName, message, kind, dm.Dialogs());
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
