// ical: the birthdays as an iCalendar file, or on standard output for scripts.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>

#include "CalendarExport.h"
#include "ErrorText.h"
#include "ListSearch.h"
#include "QueryRowSource.h"
#include "Settings.h"
#include "TDM1.h"
#include "TableRowSource.h"
#include "cli_output.h"
#include "commands.h"
#include "db_session.h"

namespace tessaly::cli {

namespace {

namespace ix = interchange;
using ListLoad = store::TDM1::ListLoad;

// years and from stay empty unless given, so the settings and the current year apply. search, when
// set, makes the events come from the searched list instead of the whole table.
struct IcalArgs {
    std::string file;
    std::optional<int> years;
    std::optional<int> from;
    bool rscale = false;
    std::optional<std::string> search;
};

// The whole text must be a decimal int, so "3x", an empty string or an out-of-range value give
// nullopt. from_chars accepts a leading minus, which the range checks then reject.
std::optional<int> number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The arguments; an error text when they cannot be used.
std::optional<std::string> parseIcalArgs(CommandArgs args, IcalArgs& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--years" || a == "--from" || a == "--search";
        // This check comes before ++i, so a valued option in last place reports an error instead
        // of reading past the arguments.
        if (valued && i + 1 == args.size()) return a + " 需要一个值";
        if (a == "--years") {
            out.years = number(args[++i]);
            if (!out.years || *out.years < ix::kMinCalendarYears ||
                *out.years > ix::kMaxCalendarYears)
                return "年数应为 1–50 的整数: " + args[i];
        } else if (a == "--from") {
            out.from = number(args[++i]);
            if (!out.from || *out.from < 1900 || *out.from > 2100)
                return "起始年份应为 1900–2100 的整数: " + args[i];
        } else if (a == "--search") {
            out.search = args[++i];
        } else if (a == "--rscale") {
            out.rscale = true;
        } else if (a.starts_with("--")) {
            return "未知选项: " + a;
        } else if (out.file.empty()) {
            out.file = a;
        } else {
            return "多余的参数: " + a;
        }
    }
    if (out.file.empty()) return std::string("缺少文件名（“-”表示标准输出）");
    return std::nullopt;
}

} // namespace

int runIcal(const GlobalOptions& options, CommandArgs args) {
    IcalArgs a;
    if (const auto error = parseIcalArgs(args, a)) return failWith(*error);
    DbSession session(options);
    // The list is loaded only for --search, whose query is filtered in place. Without it the rows
    // are read straight from the table.
    if (const int code = session.Open(a.search ? ListLoad::Open : ListLoad::Skip,
                                      tessaly::store::SqlDatabase::PageCache::Small))
        return code;
    // --from replaces the current year as the start; --years overrides the settings only when
    // given.
    ix::CalendarOptions o =
        ix::CalendarOptionsOf(session.Settings(), a.from.value_or(ix::ThisYear()));
    if (a.years) o.years = *a.years;
    // --rscale can turn the setting on but never off.
    o.rscale = o.rscale || a.rscale;
    std::vector<ix::CalendarEvent> events;
    std::size_t people = 0;
    try {
        tessaly::store::TDM1& dm = session.Dm();
        // RowEvents counts the people in both branches, and any exception from the search or from
        // reading the rows ends the command through DescribeError.
        if (a.search) {
            tessaly::store::ListSearch().Show(dm.BtdNtyADOQuery, *a.search, "", true);
            ix::QueryRowSource rows(dm, dm.BtdNtyADOQuery);
            events = ix::RowEvents(rows, o, people);
        } else {
            ix::TableRowSource rows(dm.TotalADOConnection.Database());
            events = ix::RowEvents(rows, o, people);
        }
    } catch (const std::exception& e) {
        return failWith(tessaly::store::DescribeError(e));
    }
    ix::CalendarHeader header;
    header.stamp = std::time(nullptr);
    if (a.file == "-") {
        // The writer returns the stream's state after each piece of text, so WriteCalendar can see
        // a failed write.
        ix::WriteCalendar(events, o, header, [](std::string_view text) {
            std::cout << text;
            return static_cast<bool>(std::cout);
        });
        // Flushing before the check lets a failure still held in the buffer show up in cout's
        // state.
        std::cout.flush();
        return std::cout ? 0 : failWith("写入标准输出失败");
    }
    // A failure has been shown on standard error by the session's dialogs.
    if (ix::WriteCalendarFile(events, a.file, o, header, session.Dm().Dialogs()) !=
        ix::CalendarWrite::Written)
        return kExitBadInput;
    // The summary uses the number of people read and the number of events written.
    std::cout << ix::CalendarExportDone(people, events.size()) << '\n';
    return 0;
}

} // namespace tessaly::cli
