// The export of every record as electronic business cards (vCard), for address books and phones.
// Plain C++ over the data module, as the other record-file commands.
#pragma once

#include "RecordFileCommands.h"

#include <string>

namespace tessaly {

inline constexpr char kVCardFilters[] = "电子名片(*.vcf)|*.vcf";

// Today's date text followed by "所有生日记录.vcf".
std::string ProposedVCardName(const Moment& now);

// "导出为电子名片(.vcf)...": every record of the table, whatever the list shows, one card each.
void ExportVCardCommand(CommandContext& c);

} // namespace tessaly
