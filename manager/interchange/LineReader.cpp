/*
 * Reads a FILE in 64 KiB chunks into a buffer whose unread part starts at pos_. Next scans that
 * buffer for LF and calls Fill only when no LF is left. Ahead reads more chunks to peek but never
 * moves pos_. Fill drops the consumed prefix before appending, so the buffer keeps only unread
 * bytes plus the new chunk.
 */
#include "LineReader.h"

namespace tessaly::interchange {

bool LineReader::Fill() {
    buffer_.erase(0, pos_);
    pos_ = 0;
    char chunk[65536];
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file_);
    // A short read means either end of file or an error; ferror tells them apart. On an error the
    // partly read chunk is not appended.
    if (n < sizeof chunk) {
        if (std::ferror(file_)) return false;
        atEnd_ = true;
    }
    buffer_.append(chunk, n);
    return true;
}

LineReader::Result LineReader::Next(std::string& line) {
    std::size_t searched = 0; // bytes after pos_ known to hold no LF
    for (;;) {
        // Starting at pos_ + searched skips the bytes scanned before the last Fill, so a long line
        // is not rescanned from its start after each chunk.
        const std::size_t lf = buffer_.find('\n', pos_ + searched);
        std::size_t end = lf;
        if (lf == std::string::npos && atEnd_) {
            if (pos_ == buffer_.size()) return Result::End;
            end = buffer_.size();
        }
        if (end != std::string::npos) {
            if (end - pos_ > maxLineBytes_) break;
            line.assign(buffer_, pos_, end - pos_);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A last line without LF ends at the buffer end, and next stays there rather than one
            // past it. For example, buffer "ab" at end of file gives end 2 and next 2, and the
            // following call returns End.
            const std::size_t next = end == buffer_.size() ? end : end + 1;
            consumed_ += next - pos_;
            pos_ = next;
            return Result::Line;
        }
        searched = buffer_.size() - pos_;
        if (searched > maxLineBytes_) break;
        if (!Fill()) return Result::ReadError;
    }
    // pos_ is left at the line's start and consumed_ is not advanced; only the first maxLineBytes_
    // bytes go to the caller.
    line.assign(buffer_, pos_, maxLineBytes_);
    return Result::TooLong;
}

std::string_view LineReader::Ahead(std::size_t count) {
    while (buffer_.size() - pos_ < count && !atEnd_)
        if (!Fill()) break; // a read error shows again at the next line
    return std::string_view(buffer_).substr(pos_, count);
}

} // namespace tessaly::interchange
