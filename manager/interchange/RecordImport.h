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
        Finished, // the whole file was read
        Stopped,  // the user cancelled, or chose to stop after a record could not be stored
        Refused,  // nothing more could be read: missing file, newer version, bad line, read error
    };
    End end = End::Finished;
    long long stored = 0;
};

// Called between records with the bytes of the file read so far and its size; returning false
// stops the import as the answer raCancelImport does: what was stored stays and is reported.
using ImportProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// What a merge did: records added and replaced, conflicts skipped, records already stored as
// they are (not counted among the skipped), and whether the user stopped it.
struct MergeTally {
    long long added = 0;
    long long replaced = 0;
    long long skipped = 0;
    long long identical = 0;
    bool stopped = false;
};

// Gives the next record to merge; false when there is none.
using RecordSupplier = std::function<bool(store::TPersonInfoRecord&)>;

// Merges records read by another reader (vCard, standard CSV) as ReadRecordFile merges the lines
// of a record file: the same duplicate question, the same commits. Shows no message but the
// question and the one about a record that could not be stored; `goOn` between records returns
// false to stop as raCancelImport does.
MergeTally MergeRecords(store::TDM1& dm, const RecordSupplier& next, UserDialogs& ui,
                        const std::function<bool()>& goOn, long long recordsPerCommit);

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
