// One birthday record as record files and CSV files carry it: every column as text (numbers in
// decimal, a lunar leap month negative) plus the calendar flag.
#pragma once

#include <string>

namespace tessaly::interchange {

struct FileRecord {
    std::string FName;
    std::string BYear;
    std::string BMonth;
    std::string BDay;
    bool FGregorian = true;
    std::string FCaption;
    std::string TelNum1;
    std::string TelNum2;
    std::string EMail1;
    std::string EMail2; // the sex
    std::string cardnum;
    std::string accountvalue;

    bool operator==(const FileRecord&) const = default;
};

// The two file kinds: the program's record file (.ntd) and comma-separated text (.csv).
enum class FileKind { RecordFile, Csv };

// CSV when the name ends in ".csv" in any letter case.
FileKind FileKindOf(const std::string& fileName);

} // namespace tessaly::interchange
