#include "CalendarExport.h"

#include "ByteFile.h"
#include "ErrorText.h"
#include "InterchangeTexts.h"
#include "Settings.h"
#include "TDM1.h"
#include "TableRowSource.h"
#include "lunacore.h"
#include "lunar_helpers.h"

#include <ctime>
#include <iterator>

namespace tessaly::interchange {

CalendarOptions CalendarOptionsOf(const TAppSettings& settings, int firstYear) {
    CalendarOptions o;
    o.firstYear = firstYear;
    o.years = settings.CalendarYears;
    o.notifyDays = settings.NotifyDays;
    o.rscale = settings.CalendarRscale;
    return o;
}

int ThisYear() {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(static_cast<std::int64_t>(TodayDate()), &y, &m, &d);
    return y;
}

std::vector<CalendarEvent> RowEvents(RecordRowSource& rows, const CalendarOptions& options,
                                     std::size_t& people) {
    std::vector<CalendarEvent> events;
    people = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        auto more = RecordCalendarEvents(rows.Current(), options);
        if (more.empty()) continue;
        ++people;
        std::move(more.begin(), more.end(), std::back_inserter(events));
    }
    return events;
}

CalendarWrite WriteCalendarFile(const std::vector<CalendarEvent>& events,
                                const std::string& fileName, const CalendarOptions& options,
                                const CalendarHeader& header, UserDialogs& ui,
                                const ExportProgress& progress) {
    ByteFileWriter file(fileName);
    if (!file.IsOpen()) {
        ui.ShowInformation(texts::CreateFailed(fileName));
        return CalendarWrite::Failed;
    }
    bool cancelled = false;
    const bool written = WriteCalendar(
        events, options, header, [&](std::string_view text) { return file.Write(text); },
        [&](std::uint64_t done, std::uint64_t total) {
            cancelled = progress && !progress(done, total);
            return !cancelled;
        });
    // The work file goes with `file` unless Close put it in place.
    if (cancelled) return CalendarWrite::Cancelled;
    if (!written || !file.Close()) {
        ui.ShowInformation(std::string(texts::kWriteFailed));
        return CalendarWrite::Failed;
    }
    return CalendarWrite::Written;
}

bool WriteCalendarFeed(store::SqlDatabase& db, const TAppSettings& settings) {
    if (settings.CalendarFeed.empty()) return true;
    const CalendarOptions options = CalendarOptionsOf(settings, ThisYear());
    TableRowSource rows(db);
    std::size_t people = 0;
    const auto events = RowEvents(rows, options, people);
    CalendarHeader header;
    header.stamp = std::time(nullptr);
    header.calendarName = kFeedCalendarName;
    header.refreshHours = kFeedRefreshHours;
    ByteFileWriter file(settings.CalendarFeed);
    return file.IsOpen() &&
           WriteCalendar(events, options, header,
                         [&](std::string_view text) { return file.Write(text); }) &&
           file.Close();
}

void KeepCalendarFeed(store::TDM1& dm) {
    dm.TotalADOConnection.Database().WatchTable("BirthDay", [&dm] {
        const TAppSettings& settings = dm.Settings();
        try {
            if (WriteCalendarFeed(dm.TotalADOConnection.Database(), settings)) return;
            dm.Dialogs().ShowInformation(FeedWriteFailed(settings.CalendarFeed));
        } catch (const std::exception& e) {
            dm.Dialogs().ShowInformation(FeedWriteFailed(settings.CalendarFeed) + "\r" +
                                         store::DescribeError(e));
        }
    });
}

} // namespace tessaly::interchange
