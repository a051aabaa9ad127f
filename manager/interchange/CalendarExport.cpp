/*
 * Builds the birthday events from records and writes them as calendar files, either the export the
 * user asks for or the feed kept current after changes. CalendarOptionsOf turns the settings into
 * options, and RowEvents walks a row source once to collect each record's events.
 * WriteCalendarFile streams them into a ByteFileWriter and tells a cancel apart from a failure.
 * WriteFeedFrom reads every table row and writes it with the feed's name and refresh header. The
 * feed is rewritten either on the caller's connection or, through a FeedJob taken from the
 * settings, on a read-only connection of its own, and KeepCalendarFeed hooks the caller's stale
 * callback to changes of the "BirthDay" table.
 */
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

// Copies the settings as they stand, with no clamping here; the feed passes ThisYear() as the
// first year.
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
    // Today's day number is split into year, month and day, and only the year is used.
    DecodeDate(static_cast<std::int64_t>(TodayDate()), &y, &m, &d);
    return y;
}

std::vector<CalendarEvent> RowEvents(RecordRowSource& rows, const CalendarOptions& options,
                                     std::size_t& people) {
    std::vector<CalendarEvent> events;
    people = 0;
    // Starts from First, so the rows are read from the beginning whatever position the source was
    // left at.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        auto more = RecordCalendarEvents(rows.Current(), options);
        // A record that gives no event is not counted: of three rows where one has no usable date,
        // people ends as 2.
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
    // Stays false when no progress callback is given, so such a write can only fail, never be
    // cancelled.
    bool cancelled = false;
    const bool written = WriteCalendar(
        events, options, header, [&](std::string_view text) { return file.Write(text); },
        [&](std::uint64_t done, std::uint64_t total) {
            cancelled = progress && !progress(done, total);
            return !cancelled;
        });
    // The work file goes with `file` unless Close put it in place.
    if (cancelled) return CalendarWrite::Cancelled;
    // Close runs only after a complete write, and is what puts the file in place.
    if (!written || !file.Close()) {
        ui.ShowInformation(std::string(texts::kWriteFailed));
        return CalendarWrite::Failed;
    }
    return CalendarWrite::Written;
}

namespace {

bool WriteFeedFrom(store::SqlDatabase& db, const std::string& path,
                   const CalendarOptions& options) {
    TableRowSource rows(db);
    std::size_t people = 0;
    const auto events = RowEvents(rows, options, people);
    CalendarHeader header;
    // The DTSTAMP of every feed event is the moment of this rewrite.
    header.stamp = std::time(nullptr);
    header.calendarName = kFeedCalendarName;
    header.refreshHours = kFeedRefreshHours;
    ByteFileWriter file(path);
    // A failed open or write short-circuits past Close, so the previous feed file stays as it was.
    return file.IsOpen() &&
           WriteCalendar(events, options, header,
                         [&](std::string_view text) { return file.Write(text); }) &&
           file.Close();
}

} // namespace

bool WriteCalendarFeed(store::SqlDatabase& db, const TAppSettings& settings) {
    // An empty feed path means no feed is kept: nothing is written and the call counts as success.
    if (settings.CalendarFeed.empty()) return true;
    return WriteFeedFrom(db, settings.CalendarFeed, CalendarOptionsOf(settings, ThisYear()));
}

std::optional<FeedJob> FeedJobOf(const TAppSettings& settings) {
    if (settings.CalendarFeed.empty()) return std::nullopt;
    // The connection parameters and options are copied here, so the job no longer needs the
    // settings.
    return FeedJob{settings.GetConnectionParams(settings.wsp), settings.CalendarFeed,
                   CalendarOptionsOf(settings, ThisYear())};
}

std::optional<std::string> WriteCalendarFeed(const FeedJob& job) {
    try {
        // A database of its own, opened read-only with a small page cache, so the rewrite does not
        // share the caller's connection.
        store::SqlDatabase db;
        db.Open(job.file.path, job.file.password, store::SqlDatabase::OpenMode::ReadOnly,
                store::SqlDatabase::PageCache::Small);
        if (WriteFeedFrom(db, job.path, job.options)) return std::nullopt;
        return FeedWriteFailed(job.path);
    } catch (const std::exception& e) {
        // The database error's description follows the usual failure text after a line break.
        return FeedWriteFailed(job.path) + "\r" + store::DescribeError(e);
    }
}

void KeepCalendarFeed(store::TDM1& dm, std::function<void()> stale) {
    dm.TotalADOConnection.Database().WatchTable("BirthDay", std::move(stale));
}

} // namespace tessaly::interchange
