// A byte file being written: filled in a work file beside it and put in place of the file only
// when every write reached the disk, so a full disk is reported, never taken for success, and
// never costs the user the file that was there before.
#pragma once

#include "UserDialogs.h"
#include "platform/FileReplace.h"

#include <functional>
#include <string>
#include <string_view>

namespace tessaly::interchange {

class ByteFileWriter {
public:
    explicit ByteFileWriter(const std::string& path) : file_(path) {}

    bool IsOpen() const { return file_.Error() == 0; }
    bool Write(std::string_view bytes) { return file_.Write(bytes); }
    // Puts the written bytes in place of the file; false when anything did not reach the disk,
    // and then the file is as it was before.
    bool Close() { return file_.Commit() == 0; }

private:
    platform::StagedFile file_;
};

// The frame of every export: sets `message` to the creation-failure text, creates the file, lets
// `write` fill it and closes it. Shows the creation failure, or the write failure when `write` or
// the close fails, and returns false then; `message` is for the caller to replace on success.
bool WriteExportFile(const std::string& fileName, std::string& message, UserDialogs& ui,
                     const std::function<bool(ByteFileWriter&)>& write);

} // namespace tessaly::interchange
