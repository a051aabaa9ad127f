// A byte file being written: created (replacing an existing one) and closed on every path, with
// every write checked, so a full disk is reported and never taken for success.
#pragma once

#include <cstdio>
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

} // namespace tessaly::interchange
