// "导出到日历(.ics)...": the birthdays as an iCalendar file that calendar programs and phones
// import, for every record or for the rows the list shows. Plain C++ over the data module, like
// the record-file exports beside it: the same overwrite question, progress and cancel.
#pragma once

#include "RecordFileCommands.h"

#include <string>

namespace tessaly {

inline constexpr char kCalendarFilters[] = "iCalendar日历文件(*.ics)|*.ics|所有文件(*.*)|*.*";

// "2026-03-05-生日日历".
std::string ProposedCalendarName(const Moment& now);

// The question asked when the list shows only some of the records.
std::string ShownRowsQuestion(int shown, long long all);

void ExportCalendarCommand(CommandContext& c);

} // namespace tessaly
