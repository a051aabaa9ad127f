/*
 * Pulls lines from a LineReader and turns them into records. The first Next reads the header line:
 * a CSV file may begin with the UTF-8 byte-order mark, and a record file may begin with a version
 * line. When that first line is itself a record, it stays in line_ with pending_ set for the loop
 * to parse. A record whose note runs over several lines gathers them through ContinueNote, and
 * each failure keeps the offending line for BadLine().
 */
#include "RecordFileParser.h"

#include <algorithm>

namespace tessaly::interchange {

RecordFileParser::Step RecordFileParser::Bad(const std::string& line) {
    badLine_ = line;
    return Step::BadLine;
}

RecordFileParser::Step RecordFileParser::NextLine(std::string& line) {
    switch (lines_.Next(line)) {
    case LineReader::Result::Line:
        return Step::Record;
    case LineReader::Result::End:
        return Step::End;
    // A line longer than LineReader allows is reported as a bad line, with its first bytes kept.
    case LineReader::Result::TooLong:
        return Bad(line);
    case LineReader::Result::ReadError:
        break;
    }
    return Step::ReadError;
}

RecordFileParser::Step RecordFileParser::ReadHeader() {
    headerRead_ = true;
    const Step step = NextLine(line_);
    if (step != Step::Record) return step;
    if (format_.kind == FileKind::Csv) {
        if (line_.starts_with(kUtf8ByteOrderMark)) {
            line_.erase(0, kUtf8ByteOrderMark.size());
            format_.encoding = TextEncoding::Utf8;
            encodingKnown_ = true;
        }
        pending_ = true;
    } else if (const auto version = ReadVersionLine(line_)) {
        // A first line that is not a version line is taken as a version-0 record line and left
        // pending.
        if (*version > kCurrentVersion) return Step::TooNew;
        format_.version = *version;
    } else {
        pending_ = true;
    }
    return Step::Record;
}

void RecordFileParser::ChooseCsvEncoding() {
    // A plain ASCII line tells nothing of the encoding, so the choice waits for the first line
    // with a high byte.
    if (std::all_of(line_.begin(), line_.end(), [](char c) { return (c & 0x80) == 0; })) return;
    // The sample is this line with its LF, plus up to kEncodingSampleBytes that follow, peeked
    // without consuming them.
    std::string sample = line_ + "\n";
    sample += lines_.Ahead(kEncodingSampleBytes);
    format_.encoding = GuessEncoding(sample);
    encodingKnown_ = true;
}

RecordFileParser::Step RecordFileParser::Next(store::TPersonInfoRecord& record) {
    if (!headerRead_) {
        const Step step = ReadHeader();
        if (step != Step::Record) return step;
    }
    const char separator = format_.kind == FileKind::Csv ? ',' : kRecordSeparator;
    for (;;) {
        if (pending_) {
            pending_ = false;
        } else {
            const Step step = NextLine(line_);
            if (step != Step::Record) return step;
        }
        // Blank lines (a trailing one left by an editor, for example) carry no record.
        if (line_.empty()) continue;
        if (!encodingKnown_ && format_.kind == FileKind::Csv) ChooseCsvEncoding();
        bool noteContinues = false;
        // ParseRecordFields sets noteContinues when the note field runs on into the following
        // lines.
        if (!ParseRecordFields(SplitFields(line_, separator), format_, noteContinues, record))
            return Bad(line_);
        if (noteContinues) {
            const std::string first = line_;
            for (bool done = false; !done;) {
                const Step step = NextLine(line_);
                // The file ended inside a note, so the record's first line is reported, since that
                // is where the broken record starts.
                if (step == Step::End) return Bad(first);
                if (step != Step::Record) return step;
                if (!ContinueNote(line_, record, done)) return Bad(line_);
            }
            // The assembled record failed its final check; again its first line is the one shown.
            if (!FinishRecord(record)) return Bad(first);
        }
        return Step::Record;
    }
}

} // namespace tessaly::interchange
