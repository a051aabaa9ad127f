#include "TableExport.h"

#include "PhoneListWriter.h"
#include "RecordFileWriter.h"
#include "TableRowSource.h"
#include "UserDialogs.h"

#include <cstdint>
#include <string>
#include <variant>

namespace tessaly::interchange {

namespace {

// The export reads each page of the table once, so a page cache sized to hold the whole file
// would only grow the process by the file's size. The scan runs with a small cache; the
// connection gets its own size back afterwards.
class ScanPageCache {
public:
    explicit ScanPageCache(store::SqlDatabase& db) : db_(db) {
        store::SqlStatement size = db_.Prepare("PRAGMA cache_size");
        if (size.Step()) {
            const store::SqlValue value = size.Column(0);
            if (const auto* n = std::get_if<std::int64_t>(&value)) before_ = *n;
        }
        db_.Exec("PRAGMA cache_size=-" + std::to_string(kScanKiB));
    }
    ~ScanPageCache() {
        try {
            db_.Exec("PRAGMA cache_size=" + std::to_string(before_));
        } catch (const store::SqlError&) {
            // Only a connection that is gone refuses it, and its cache no longer matters.
        }
    }
    ScanPageCache(const ScanPageCache&) = delete;
    ScanPageCache& operator=(const ScanPageCache&) = delete;

private:
    static constexpr std::int64_t kScanKiB = 2048;
    store::SqlDatabase& db_;
    std::int64_t before_ = -kScanKiB;
};

template <typename Writer>
bool ExportTable(store::TDM1& dm, const std::string& fileName, FileKind kind, std::string& message,
                 long long& rowCount, Writer write) {
    ScanPageCache cache(dm.TotalADOConnection.Database());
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
