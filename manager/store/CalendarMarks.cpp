/*
 * Reads every row of the BirthDay table on a connection of its own and hands each to a
 * BirthdayMarker for the year, returning the marks once the rows run out.
 */
#include "CalendarMarks.h"

#include "BirthdayMarker.h"
#include "Connection.h"
#include "FieldValue.h"

namespace tessaly::store {

std::optional<datectl::DayMarks> MarkBirthdayDays(int year, const DatabaseOpenParams& file,
                                                  const MarksCallbacks& callbacks) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // The first report comes no sooner than one whole interval after the start.
    Clock::time_point nextReport = start + callbacks.progressInterval;

    BirthdayMarker marker(year);
    Connection connection;
    connection.Open(file.path, file.password);
    SqlStatement rows =
        connection.Database().Prepare("SELECT FGregorian, BMonth, BDay, BYear FROM BirthDay");
    while (rows.Step()) {
        // Checked before each row; a stop drops the marks found so far, and the connection closes
        // on return, also on a throw.
        if (callbacks.stop && callbacks.stop()) return std::nullopt;
        marker.Add({ValueAsBoolean(rows.Column(0)), ValueAsInteger(rows.Column(1)),
                    ValueAsInteger(rows.Column(2)), ValueAsInteger(rows.Column(3))});
        if (callbacks.progress && Clock::now() >= nextReport) {
            callbacks.progress(marker.Marks());
            // The next report is timed from after this one, so a slow callback never gets reports
            // back to back.
            nextReport = Clock::now() + callbacks.progressInterval;
        }
    }
    return marker.Marks();
}

} // namespace tessaly::store
