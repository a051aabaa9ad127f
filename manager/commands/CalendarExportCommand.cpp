/*
 * Runs the calendar export command. It first settles which records to export, then asks for a file
 * name, forces the .ics extension and asks before overwriting. It then builds the events from
 * either the list query's rows or the whole table and writes them with progress. The options come
 * from the settings and the current year, and the header is stamped with the wall-clock time. Any
 * standard exception thrown on the way ends the command with a message built by DescribeError.
 */
#include "CalendarExportCommand.h"

#include "CalendarExport.h"
#include "ErrorText.h"
#include "QueryRowSource.h"
#include "TDM1.h"
#include "TableRowSource.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace tessaly {

namespace {

// The records to export: the rows shown (true), all of them (false), or nothing (cancelled).
std::optional<bool> AskShownRows(CommandContext& c) {
    const store::Query& list = c.dm.BtdNtyADOQuery;
    // A closed list, or one showing at least as many rows as the table holds, exports everything
    // without asking; 12 shown of 12 stored returns false at once.
    if (!list.Active()) return false;
    // The table is counted afresh, so the comparison is against the stored records, not against
    // the rows the list read earlier.
    const long long all = static_cast<long long>(
        interchange::TableRowSource(c.dm.TotalADOConnection.Database()).Count());
    if (list.RecordCount() >= all) return false;
    // Yes exports the shown rows and No all of them; Cancel or any other answer gives nothing,
    // which stops the command.
    switch (c.ui.Confirm(ShownRowsQuestion(list.RecordCount(), all),
                         {DialogButton::Yes, DialogButton::No, DialogButton::Cancel})) {
    case DialogButton::Yes:
        return true;
    case DialogButton::No:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace

std::string ProposedCalendarName(const Moment& now) {
    char text[32];
    // The year has four digits and the month and day two, so 2026, 3, 5 gives "2026-03-05-" before
    // the suffix.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-", now.year, now.month, now.day);
    return std::string(text) + "生日日历";
}

std::string ShownRowsQuestion(int shown, long long all) {
    // With 30 shown of 120 stored, the question reads "列表中现在显示30个人，共有120个人的生日记录。" followed by the
    // two \r-separated lines.
    return "列表中现在显示" + std::to_string(shown) + "个人，共有" + std::to_string(all) +
           "个人的生日记录。\r只把列表中显示的人导出到日历吗？\r（选“否”导出所有人）";
}

void ExportCalendarCommand(CommandContext& c) {
    try {
        const auto shownOnly = AskShownRows(c);
        // Only a cancel ends here; false still goes on to export the whole table.
        if (!shownOnly) return;
        const auto choice = AskSaveFile(c, kCalendarFilters, 1, ProposedCalendarName(c.now));
        if (!choice) return;
        // The check ignores case, so "birthdays.ICS" is kept and "birthdays" becomes
        // "birthdays.ics".
        const std::string fileName = WithExtension(choice->path, ".ics", ".ics");
        if (!MayWrite(c, fileName)) return;
        const interchange::CalendarOptions options =
            interchange::CalendarOptionsOf(c.settings, c.now.year);
        // RowEvents fills `people` separately from the events it returns, and the completion
        // message reports both counts.
        std::size_t people = 0;
        std::vector<interchange::CalendarEvent> events;
        if (*shownOnly) {
            interchange::QueryRowSource rows(c.dm, c.dm.BtdNtyADOQuery);
            events = interchange::RowEvents(rows, options, people);
        } else {
            interchange::TableRowSource rows(c.dm.TotalADOConnection.Database());
            events = interchange::RowEvents(rows, options, people);
        }
        interchange::CalendarHeader header;
        header.stamp = std::time(nullptr);
        // The information message is shown only for CalendarWrite::Written; any other outcome ends
        // without it here.
        if (interchange::WriteCalendarFile(events, fileName, options, header, c.ui,
                                           c.exportProgress) == interchange::CalendarWrite::Written)
            c.ui.ShowInformation(interchange::CalendarExportDone(people, events.size()));
    } catch (const std::exception& e) {
        c.ui.ShowInformation("读取生日记录失败：\r" + store::DescribeError(e));
    }
}

} // namespace tessaly
