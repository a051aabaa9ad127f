// The kinds of file records are written to: the program's own record file (.ntd), the legacy
// comma-separated text (.csv) the Windows program reads, the standard CSV for spreadsheets and
// vCards for address books (.vcf).
#pragma once

#include <string>

namespace tessaly::interchange {

enum class FileKind { RecordFile, Csv, StandardCsv, VCard };

// By the name's ending in any letter case: ".csv" Csv, ".vcf" VCard, else RecordFile. The standard
// CSV is chosen by the user, never by the name.
FileKind FileKindOf(const std::string& fileName);

} // namespace tessaly::interchange
