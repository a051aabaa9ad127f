// The two kinds of record file: the program's own (.ntd) and comma-separated text (.csv).
#pragma once

#include <string>

namespace tessaly::interchange {

enum class FileKind { RecordFile, Csv };

// CSV when the name ends in ".csv" in any letter case.
FileKind FileKindOf(const std::string& fileName);

} // namespace tessaly::interchange
