// Importing a record file or CSV file into table BirthDay: every record is merged by name with
// what is stored, asking the user what to do when a person of that name exists with other data.
// Reports everything itself through UserDialogs.
#pragma once

#include "TDM1.h"
#include "UserDialogs.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tessaly::interchange {

struct ImportResult {
    enum class End {
        Finished,  // the whole file was read
        Stopped,   // the user cancelled, or chose to stop after a record could not be stored
        Refused,   // nothing more could be read: missing file, newer version, bad line, read error
    };
    End end = End::Finished;
    long long stored = 0;
};

// Called between records with the bytes of the file read so far and its size; returning false
// stops the import as the answer raCancelImport does: what was stored stays and is reported.
using ImportProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// A window's import commits after this many records, so that no single commit keeps the window
// waiting.
inline constexpr long long kWindowRecordsPerCommit = 50000;

// `refreshList` runs when records were stored, so the list shows them. `recordsPerCommit` 0
// commits once, at the end: the fastest for a program without a window, as every commit writes
// again each page the records changed, and new names spread over the whole name index.
// The import's messages and the duplicate question go to `ui`. Database errors other than a
// refused write (which asks whether to go on) reach the caller as store::SqlError, among them a
// database that another program keeps locked; what was stored before stays.
ImportResult ReadRecordFile(store::TDM1& dm, const std::string& fileName, UserDialogs& ui,
                            const std::function<void()>& refreshList = {},
                            const ImportProgress& progress = {},
                            long long recordsPerCommit = kWindowRecordsPerCommit);

} // namespace tessaly::interchange
