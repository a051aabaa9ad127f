#include "ByteFile.h"

#include "InterchangeTexts.h"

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

bool WriteExportFile(const std::string& fileName, std::string& message, UserDialogs& ui,
                     const std::function<bool(ByteFileWriter&)>& write) {
    message = texts::CreateFailed(fileName);
    ByteFileWriter file(fileName);
    if (!file.IsOpen()) {
        ui.ShowInformation(message);
        return false;
    }
    const bool written = write(file);
    if (!file.Close() || !written) {
        ui.ShowInformation(std::string(texts::kWriteFailed));
        return false;
    }
    return true;
}

} // namespace tessaly::interchange
