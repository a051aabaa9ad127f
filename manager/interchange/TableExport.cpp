/*
 * Runs both whole-table exports through one template: it narrows the page cache, opens a row
 * source over table BirthDay, hands the source to the chosen writer and, when the writer succeeds,
 * reports the table's row count.
 */
#include "TableExport.h"

#include "PageCacheTuning.h"
#include "PhoneListWriter.h"
#include "RecordFileWriter.h"
#include "TableRowSource.h"
#include "UserDialogs.h"

#include <cstdint>
#include <string>

namespace tessaly::interchange {

namespace {

// The export reads each page of the table once: it runs with a small page cache.
constexpr std::int64_t kScanKiB = 2048;

template <typename Writer>
bool ExportTable(store::TDM1& dm, const std::string& fileName, FileKind kind, std::string& message,
                 long long& rowCount, Writer write) {
    // Made before the row source, so the smaller cache is in place for the whole scan and outlives
    // the source, which is destroyed first.
    store::ScopedPageCache cache(dm.TotalADOConnection.Database(), kScanKiB);
    TableRowSource rows(dm.TotalADOConnection.Database());
    if (!write(rows, fileName, message, kind, dm.Dialogs())) return false;
    // Set only when the writer succeeds, from the count the source read when it was made; a failed
    // write leaves rowCount as the caller had it.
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
