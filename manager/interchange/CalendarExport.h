// Birthday calendars in files: the export the user asks for and the feed file kept current after
// every change of the records. Both are replaced only when complete, so a reader (a calendar
// program, a sync client) never sees half a calendar and a failure leaves the previous file.
#pragma once

#include "CalendarEvents.h"
#include "RecordRowSource.h"
#include "UserDialogs.h"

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

// From now on, every committed change of the records rewrites the feed of the data module's
// settings while one is set; a failure is told through the data module's dialogs.
void KeepCalendarFeed(store::TDM1& dm);

} // namespace tessaly::interchange
