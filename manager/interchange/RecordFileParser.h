// Turns the lines of a record file or CSV file into records: the version line and the record
// lines of versions 0 to 3, and the CSV lines. Knows nothing of the database.
//
// Record files are GBK. A CSV file is UTF-8 when it begins with the UTF-8 byte-order mark;
// otherwise its encoding is guessed once, at its first line that is not plain ASCII, from that
// line and the bytes after it (GuessEncoding), and kept for the rest of the file.
#pragma once

#include "FileKind.h"
#include "LineReader.h"
#include "PersonRecord.h"
#include "RecordLine.h"
#include "TextEncoding.h"

#include <cstdio>
#include <string>

namespace tessaly::interchange {

class RecordFileParser {
public:
    RecordFileParser(std::FILE* file, FileKind kind) : lines_(file), format_{kind, 0} {}

    enum class Step {
        Record,    // `record` holds the next record
        End,       // no more records
        TooNew,    // a record file of a version this program cannot read
        BadLine,   // a line that cannot be read; BadLine() holds its bytes
        ReadError, // the file could not be read
    };
    // Reads into `record`, reusing its memory; after any step but Record it holds nothing to use.
    Step Next(store::TPersonInfoRecord& record);

    // The raw bytes of the line that could not be read.
    const std::string& BadLine() const { return badLine_; }
    // The bytes of the file read so far: up to the end of the last record returned.
    std::uint64_t Position() const { return lines_.Consumed(); }
    // The version of a record file once its first line is read; 0 without a version line.
    int Version() const { return format_.version; }

private:
    Step ReadHeader();
    Step NextLine(std::string& line);
    Step Bad(const std::string& line);
    void ChooseCsvEncoding();

    // Enough lines of a file to tell its encoding, and little enough to hold.
    static constexpr std::size_t kEncodingSampleBytes = 64u << 10;

    LineReader lines_;
    LineFormat format_;
    bool headerRead_ = false;
    bool pending_ = false; // the first line (of a version-0 file or CSV file) is a record line
    bool encodingKnown_ = false;
    std::string line_;
    std::string badLine_;
};

} // namespace tessaly::interchange
