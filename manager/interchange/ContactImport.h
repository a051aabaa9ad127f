// Imports of files that are read whole and told by their content: vCard files (.vcf from phones
// and address books) and the standard CSV. Their records go through the same merge as record
// files; the end shows one summary: added, replaced and skipped, and the people who could not be
// imported for want of a birthday or of a birth year, by name, so the user can complete them.
#pragma once

#include "RecordImport.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessaly::interchange {

enum class ContentKind { RecordFile, VCard, StandardCsv };

// The kind of a file from its first bytes; RecordFile stands for the record file and the legacy
// CSV, which the extension tells apart.
ContentKind KindOfContent(std::string_view head);

// The cards of a vCard file, already read, merged into the table.
ImportResult ImportVCards(store::TDM1& dm, std::string_view bytes, UserDialogs& ui,
                          const std::function<void()>& refreshList, const ImportProgress& progress,
                          long long recordsPerCommit);

// The rows of a standard CSV file, already read. A row that cannot be read stops the import
// before anything is stored, naming the row.
ImportResult ImportStandardCsv(store::TDM1& dm, std::string_view bytes, UserDialogs& ui,
                               const std::function<void()>& refreshList,
                               const ImportProgress& progress, long long recordsPerCommit);

// The summary an import of contacts ends with.
std::string ContactImportSummary(const MergeTally& tally,
                                 const std::vector<std::string>& noBirthday,
                                 const std::vector<std::string>& noYear, long long nameless);

} // namespace tessaly::interchange
