// Reads a byte file line by line. A line ends with LF; a CR before it belongs to the line end, so
// files with CR LF (as written) and with bare LF (as edited on Linux) read alike.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tessaly::interchange {

class LineReader {
public:
    // Longer lines are refused rather than held in memory.
    static constexpr std::size_t kMaxLineBytes = 16u << 20;

    // Reads from `file`, which the caller keeps open while the reader is used.
    explicit LineReader(std::FILE* file, std::size_t maxLineBytes = kMaxLineBytes)
        : file_(file), maxLineBytes_(maxLineBytes) {}

    enum class Result { Line, End, TooLong, ReadError };
    // The next line without its line end. TooLong gives the line's first bytes.
    Result Next(std::string& line);

    // Up to `count` of the bytes after the last line read, without reading past them; shorter
    // at the end of the file. Valid until the next call.
    std::string_view Ahead(std::size_t count);

    // The bytes of the lines returned so far, line ends included.
    std::uint64_t Consumed() const { return consumed_; }

private:
    // Drops the bytes already read and appends the next chunk of the file; false on a read error.
    bool Fill();

    std::FILE* file_;
    std::size_t maxLineBytes_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::uint64_t consumed_ = 0;
    bool atEnd_ = false;
};

} // namespace tessaly::interchange
