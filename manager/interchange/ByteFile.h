// A byte file being written: created (replacing an existing one) and closed on every path, with
// every write checked, so a full disk is reported and never taken for success.
#pragma once

#include "UserDialogs.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tessaly::interchange {

class ByteFileWriter {
public:
    explicit ByteFileWriter(const std::string& path);
    ~ByteFileWriter();
    ByteFileWriter(const ByteFileWriter&) = delete;
    ByteFileWriter& operator=(const ByteFileWriter&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    bool Write(std::string_view bytes);
    // Flushes and closes; false when anything written did not reach the file.
    bool Close();

private:
    std::FILE* file_;
};

// The frame of every export: sets `message` to the creation-failure text, creates the file, lets
// `write` fill it and closes it. Shows the creation failure, or the write failure when `write` or
// the close fails, and returns false then; `message` is for the caller to replace on success.
bool WriteExportFile(const std::string& fileName, std::string& message, UserDialogs& ui,
                     const std::function<bool(ByteFileWriter&)>& write);

} // namespace tessaly::interchange
