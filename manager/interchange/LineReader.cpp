#include "LineReader.h"

namespace tessaly::interchange {

LineReader::Result LineReader::Next(std::string& line) {
    std::size_t searchFrom = pos_;
    for (;;) {
        const std::size_t lf = buffer_.find('\n', searchFrom);
        std::size_t end = lf;
        if (lf == std::string::npos && atEnd_) {
            if (pos_ == buffer_.size()) return Result::End;
            end = buffer_.size();
        }
        if (end != std::string::npos) {
            if (end - pos_ > maxLineBytes_) break;
            line.assign(buffer_, pos_, end - pos_);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pos_ = end == buffer_.size() ? end : end + 1;
            return Result::Line;
        }
        buffer_.erase(0, pos_);
        pos_ = 0;
        searchFrom = buffer_.size();
        if (buffer_.size() > maxLineBytes_) break;
        char chunk[65536];
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file_);
        if (n < sizeof chunk) {
            if (std::ferror(file_)) return Result::ReadError;
            atEnd_ = true;
        }
        buffer_.append(chunk, n);
    }
    line.assign(buffer_, pos_, maxLineBytes_);
    return Result::TooLong;
}

} // namespace tessaly::interchange
