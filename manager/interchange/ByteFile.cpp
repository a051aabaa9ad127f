#include "ByteFile.h"

namespace tessaly::interchange {

ByteFileWriter::ByteFileWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}

ByteFileWriter::~ByteFileWriter() {
    // Only when an exception left before Close; that path reports its own failure.
    if (file_) std::fclose(file_);
}

bool ByteFileWriter::Write(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool ByteFileWriter::Close() {
    std::FILE* f = file_;
    file_ = nullptr;
    const bool flushed = std::fflush(f) == 0;
    return std::fclose(f) == 0 && flushed;
}

} // namespace tessaly::interchange
