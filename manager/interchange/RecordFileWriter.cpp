#include "RecordFileWriter.h"

#include "ByteFile.h"
#include "InterchangeTexts.h"
#include "RecordLine.h"

namespace tessaly::interchange {

RecordRowSource::~RecordRowSource() = default;

namespace {

// Writes the rows; the file is closed on every path and the rows go back to the first.
bool WriteRows(RecordRowSource& rows, ByteFileWriter& file, FileKind kind, long long& count) {
    if (kind == FileKind::RecordFile && !file.Write(VersionLine())) return false;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (!file.Write(FormatRecordLine(rows.Current(), kind))) return false;
        ++count;
    }
    return true;
}

} // namespace

bool WriteRecordFile(RecordRowSource& rows, const std::string& fileName, std::string& message,
                     FileKind kind, UserDialogs& ui) {
    message = texts::CreateFailed(fileName);
    ByteFileWriter file(fileName);
    if (!file.IsOpen()) {
        ui.ShowInformation(message);
        return false;
    }
    long long count = 0;
    const bool written = WriteRows(rows, file, kind, count);
    const bool closed = file.Close();
    rows.First();
    if (!written || !closed) {
        ui.ShowInformation(std::string(texts::kWriteFailed));
        return false;
    }
    message = texts::ExportDone(count);
    return true;
}

bool WriteSingleRecordFile(const FileRecord& record, const std::string& fileName,
                           std::string& message, UserDialogs& ui) {
    RecordListSource one({record});
    if (!WriteRecordFile(one, fileName, message, FileKind::RecordFile, ui)) return false;
    message = texts::SingleExportDone(record.FName);
    return true;
}

} // namespace tessaly::interchange
