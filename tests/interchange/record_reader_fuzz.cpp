// libFuzzer target for the record-file and CSV reader: any bytes, read as either kind, must end
// in a defined step without a crash, and every record read must come back unchanged when written
// again and read again.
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

void CheckRoundTrip(const TPersonInfoRecord& record, FileKind kind) {
    const std::string again = (kind == FileKind::RecordFile ? VersionLine() : std::string()) +
                              FormatRecordLine(record, kind);
    std::FILE* f = OpenBytes(again);
    if (!f) std::abort();
    RecordFileParser parser(f, kind);
    TPersonInfoRecord back;
    if (parser.Next(back) != RecordFileParser::Step::Record || !SameTexts(back, record)) std::abort();
    if (parser.Next(back) != RecordFileParser::Step::End) std::abort();
    std::fclose(f);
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
