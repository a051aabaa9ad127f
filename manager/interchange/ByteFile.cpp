/*
 * Runs the fixed sequence of an export. message gets the creation-failure text first, a failed
 * open shows that text, and a failed write or commit shows the write-failure text.
 */
#include "ByteFile.h"

#include "InterchangeTexts.h"

namespace tessaly::interchange {

bool WriteExportFile(const std::string& fileName, std::string& message, UserDialogs& ui,
                     const std::function<bool(ByteFileWriter&)>& write) {
    message = texts::CreateFailed(fileName);
    ByteFileWriter file(fileName);
    if (!file.IsOpen()) {
        ui.ShowInformation(message);
        return false;
    }
    const bool written = write(file);
    // When write fails, Close is skipped, so nothing is committed.
    if (!written || !file.Close()) {
        ui.ShowInformation(std::string(texts::kWriteFailed));
        return false;
    }
    return true;
}

} // namespace tessaly::interchange
