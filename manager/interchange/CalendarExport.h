// Birthday calendars in files: the export the user asks for and the feed file kept current after
// every change of the records. Both are replaced only when complete, so a reader (a calendar
// program, a sync client) never sees half a calendar and a failure leaves the previous file.
#pragma once

#include "CalendarEvents.h"
#include "RecordRowSource.h"
#include "Settings.h"
#include "UserDialogs.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaly {
class TAppSettings;
namespace store {
class SqlDatabase;
class TDM1;
} // namespace store
} // namespace tessaly

namespace tessaly::interchange {

inline std::string CalendarExportDone(std::size_t people, std::size_t events) {
    return "导出完成！一共导出" + std::to_string(people) + "个人的" + std::to_string(events) +
           "个生日日程";
}
inline std::string FeedWriteFailed(const std::string& path) {
    return "日历订阅文件“" + path +
           "”没有更新：无法写入这个文件（文件夹不存在、没有写入权限或磁盘已满）。\r"
           "生日记录已保存；请在“设置”中检查日历订阅文件。";
}

// The feed's calendar name and how often subscribers look again.
inline constexpr char kFeedCalendarName[] = "生日";
inline constexpr int kFeedRefreshHours = 1;

// The settings' window of years and rule choice, from `firstYear` on, with their alarms.
CalendarOptions CalendarOptionsOf(const TAppSettings& settings, int firstYear);

// The Gregorian year of today.
int ThisYear();

// The events of every row, read once from the first; `people` counts the rows that gave one.
std::vector<CalendarEvent> RowEvents(RecordRowSource& rows, const CalendarOptions& options,
                                     std::size_t& people);

enum class CalendarWrite { Written, Cancelled, Failed };

// Writes the calendar to the file, which is replaced only when it is complete: a cancel (the
// progress returns false) or a failure leaves whatever was there. Failures are shown.
CalendarWrite WriteCalendarFile(const std::vector<CalendarEvent>& events,
                                const std::string& fileName, const CalendarOptions& options,
                                const CalendarHeader& header, UserDialogs& ui,
                                const ExportProgress& progress = {});

// Rewrites the settings' feed file from every record of the database; true when it is written
// (or no feed is set). Read failures throw store::SqlError.
bool WriteCalendarFeed(store::SqlDatabase& db, const TAppSettings& settings);

// What a rewrite of the feed needs, taken from the settings on the thread that owns them, so that
// the rewrite may run on another.
struct FeedJob {
    DatabaseOpenParams file;
    std::string path;
    CalendarOptions options;
};
// The rewrite of the settings' feed from the database they name; none when no feed is set.
std::optional<FeedJob> FeedJobOf(const TAppSettings& settings);
// Rewrites the feed from a read-only connection of its own; what to tell the user when that
// failed. The file is replaced only when complete, so a rewrite abandoned midway leaves the last.
std::optional<std::string> WriteCalendarFeed(const FeedJob& job);

// From now on, every committed change of the records calls `stale`, in the thread that made it.
// Rewriting the whole feed takes long with many records, so the caller rewrites it later, once
// for a whole burst of changes, rather than here.
void KeepCalendarFeed(store::TDM1& dm, std::function<void()> stale);

} // namespace tessaly::interchange
