// libFuzzer target for the record-file and CSV reader: any bytes, read as either kind, must end
// in a defined step without a crash, and every record read, written again as one line and read
// again, must come back with the same texts, but for the line breaks (CR LF after reading) and,
// in CSV, the commas (full-width commas after reading).
#include "ReadBack.h"
#include "RecordFileParser.h"
#include "RecordLine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace tessaly::interchange;
using tessaly::store::TPersonInfoRecord;

std::FILE* OpenBytes(const std::string& bytes) {
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

bool SameTexts(const TPersonInfoRecord& a, const TPersonInfoRecord& b) {
    return a.FName == b.FName && a.BYear == b.BYear && a.BMonth == b.BMonth && a.BDay == b.BDay &&
           a.FGregorian == b.FGregorian && a.FCaption == b.FCaption && a.TelNum1 == b.TelNum1 &&
           a.TelNum2 == b.TelNum2 && a.EMail1 == b.EMail1 && a.EMail2 == b.EMail2 &&
           a.cardnum == b.cardnum && a.accountvalue == b.accountvalue;
}

// The line is read on its own, in the format's own encoding: whether a whole CSV file is GBK or
// UTF-8 is guessed from its bytes, which a few rare GBK characters can leave undecided.
void CheckRoundTrip(const TPersonInfoRecord& record, FileKind kind) {
    std::string line = FormatRecordLine(record, kind);
    if (!line.ends_with(kLineEnd)) std::abort();
    line.resize(line.size() - kLineEnd.size());
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    bool noteContinues = false;
    const auto back =
        ParseRecordFields(SplitFields(line, kind == FileKind::Csv ? ',' : kRecordSeparator),
                          LineFormat{kind}, noteContinues);
    if (!back || noteContinues) std::abort();
    TPersonInfoRecord expected = record;
    for (std::string* t :
         {&expected.FName, &expected.FCaption, &expected.TelNum1, &expected.TelNum2,
          &expected.EMail1, &expected.EMail2, &expected.cardnum})
        *t = ReadBackAs(*t, kind);
    if (!SameTexts(*back, expected)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const FileKind kind : {FileKind::RecordFile, FileKind::Csv}) {
        std::FILE* f = OpenBytes(bytes);
        if (!f) return 0;
        RecordFileParser parser(f, kind);
        TPersonInfoRecord record;
        while (parser.Next(record) == RecordFileParser::Step::Record) {
            CheckRoundTrip(record, kind);
            CheckRoundTrip(record, kind == FileKind::Csv ? FileKind::RecordFile : FileKind::Csv);
        }
        std::fclose(f);
    }
    return 0;
}
