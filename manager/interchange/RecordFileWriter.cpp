/*
 * Writes export files through WriteExportFile. WriteRows first writes the header its kind needs: a
 * version line for record files, a head row for standard CSV, none for CSV and vCard. It then
 * writes one formatted chunk per row and counts the rows written. WriteSingleRecordFile wraps one
 * record in a RecordListSource and takes the same path.
 */
#include "RecordFileWriter.h"

#include "ByteFile.h"
#include "InterchangeTexts.h"
#include "RecordLine.h"
#include "StandardCsv.h"
#include "VCardWriter.h"

namespace tessaly::interchange {

RecordRowSource::~RecordRowSource() = default;

namespace {

bool WriteRows(RecordRowSource& rows, ByteFileWriter& file, FileKind kind, long long& count) {
    if (kind == FileKind::RecordFile && !file.Write(VersionLine())) return false;
    if (kind == FileKind::StandardCsv && !file.Write(StandardCsvHead())) return false;
    std::string line;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // One string serves every row; clearing keeps its buffer, so a row does not allocate
        // afresh.
        line.clear();
        switch (kind) {
        case FileKind::RecordFile:
        case FileKind::Csv:
            AppendRecordLine(rows.Current(), kind, line);
            break;
        case FileKind::StandardCsv:
            AppendStandardCsvRow(rows.Current(), line);
            break;
        case FileKind::VCard:
            AppendVCard(rows.Current(), line);
            break;
        }
        // Stops at the first failed write, leaving count at the rows fully written.
        if (!file.Write(line)) return false;
        ++count;
    }
    return true;
}

} // namespace

bool WriteRecordFile(RecordRowSource& rows, const std::string& fileName, std::string& message,
                     FileKind kind, UserDialogs& ui) {
    long long count = 0;
    const bool ok = WriteExportFile(fileName, message, ui, [&](ByteFileWriter& file) {
        return WriteRows(rows, file, kind, count);
    });
    // Rewound also after a failed write.
    rows.First();
    if (ok) message = texts::ExportDone(count);
    return ok;
}

bool WriteSingleRecordFile(const store::TPersonInfoRecord& record, const std::string& fileName,
                           std::string& message, UserDialogs& ui) {
    RecordListSource one({record});
    if (!WriteRecordFile(one, fileName, message, FileKind::RecordFile, ui)) return false;
    // Replaces the count message from WriteRecordFile with one naming the person.
    message = texts::SingleExportDone(record.FName);
    return true;
}

} // namespace tessaly::interchange
