// caldav sync: the birthdays into a CalDAV calendar from the command line.
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "ErrorText.h"
#include "Settings.h"
#include "TDM1.h"
#include "cli_output.h"
#include "commands.h"
#include "dav_password.h"
#include "db_session.h"
#include "sync/BirthdaySync.h"
#include "sync/CalendarAccount.h"

namespace tessaly::cli {

namespace {

// A from of 0 is passed to SyncWindow as it stands, and years starts at the library's default
// window length.
struct SyncArgs {
    std::string url;
    std::string user;
    bool passwordStdin = false;
    int years = tessaly::interchange::kDefaultCalendarYears;
    int from = 0; // 0: this year
};

// Requires "sync" as the first word, then reads the rest in one pass. A valued option consumes the
// next argument, the first bare argument becomes the URL, and a second bare argument is an error.
// The result is the error text, or nullopt once both the URL and the user are present.
std::optional<std::string> parseSyncArgs(CommandArgs args, SyncArgs& out) {
    if (args.empty() || args.front() != "sync")
        return args.empty() ? "缺少子命令 sync" : "未知子命令: " + args.front();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--password-stdin") {
            out.passwordStdin = true;
        } else if (a == "--user" || a == "--years" || a == "--from") {
            if (i + 1 == args.size()) return a + " 需要一个值";
            const std::string& value = args[++i];
            if (a == "--user") {
                out.user = value;
                continue;
            }
            // Allowing at most four digits keeps std::stoi from throwing or overflowing. Any other
            // text becomes 0 and is left to the range checks below.
            const bool digits = !value.empty() && value.size() <= 4 &&
                                value.find_first_not_of("0123456789") == std::string::npos;
            const int n = digits ? std::stoi(value) : 0;
            if (a == "--from") {
                // The calendar library's lunar years, less the window's longest span.
                if (n < 1901 || n > 2100 - tessaly::interchange::kMaxCalendarYears)
                    return "--from 应为 1901 到 2050 之间的年份: " + value;
                // A later --from or --years simply overwrites an earlier one.
                out.from = n;
            } else {
                if (n < tessaly::interchange::kMinCalendarYears ||
                    n > tessaly::interchange::kMaxCalendarYears)
                    return "--years 应为 1 到 50 之间的整数: " + value;
                out.years = n;
            }
        } else if (a.starts_with("--")) {
            return "未知选项: " + a;
        } else if (out.url.empty()) {
            out.url = a;
        } else {
            return "多余的参数: " + a;
        }
    }
    if (out.url.empty()) return std::string("缺少日历地址 URL");
    if (out.user.empty()) return std::string("缺少 --user NAME");
    return std::nullopt;
}

} // namespace

int runCalDav(const GlobalOptions& options, CommandArgs args) {
    SyncArgs a;
    if (const auto error = parseSyncArgs(args, a)) return failWith(*error);
    // The address is checked before the database is opened, so a malformed URL fails without
    // touching the database.
    if (const auto problem = tessaly::sync::AddressProblem(a.url))
        return failWith(*problem + ": " + a.url);
    DbSession session(options);
    // The events are built from the table row by row; the list is not needed.
    if (const int code = session.Open(tessaly::store::TDM1::ListLoad::Skip)) return code;
    // This is read only after Open; the comment in cmd_carddav.cpp notes that with
    // --password-stdin the database's password comes first on standard input.
    const auto password = ServerPassword(a.url, a.user, a.passwordStdin);
    if (!password)
        return failWith(
            NoServerPassword(a.url, a.user, a.passwordStdin, "日历服务器", "同步到日历服务器..."));
    // The window combines the NotifyDays setting with the --years and --from values.
    const auto calendar = tessaly::sync::SyncWindow(session.Settings().NotifyDays, a.years, a.from);
    try {
        const auto events =
            tessaly::sync::BirthdaySyncEvents(session.Dm(), calendar, std::time(nullptr));
        tessaly::sync::DavClient client(a.url, {a.user, *password, 30, ""});
        // The state file path is derived from both the URL and the user.
        const auto counts = tessaly::sync::SyncCalendar(
            client, events, tessaly::sync::CalendarStatePath(a.url, a.user));
        // The collection's text comes from the client after the sync, and the counts' '\r' breaks
        // are turned into terminal lines.
        std::cout << "已同步到 " << client.Collection().Text() << "："
                  << terminalLines(tessaly::sync::CountsText(counts)) << '\n';
    } catch (const tessaly::sync::DavError& e) {
        return failWith(e.what());
    } catch (const std::exception& e) {
        return failWith(tessaly::store::DescribeError(e));
    }
    return 0;
}

} // namespace tessaly::cli
