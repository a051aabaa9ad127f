// Birthdays as iCalendar events: one all-day event per person and year over a window of years,
// each dated by the one birthday rule (store/NextBirthday), so a calendar program, a subscribed
// feed and a CalDAV server show the days every other view shows. The objects are built and
// written by libical.
#pragma once

#include "PersonRecord.h"
#include "ProgressRowSource.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::interchange {

// The window of years and what goes into each event.
struct CalendarOptions {
    int firstYear = 0;  // the first Gregorian year of the window
    int years = 10;     // how many years (kept to 1..50)
    int notifyDays = 5; // the early alarm lies this many days before the birthday (0: none)
    // Also one event per lunar record repeating by the Chinese calendar (RSCALE=CHINESE), for
    // calendars that understand it.
    bool rscale = false;
};

inline constexpr int kMinCalendarYears = 1;
inline constexpr int kMaxCalendarYears = 50;
inline constexpr int kDefaultCalendarYears = 10;

// One birthday event.
struct CalendarEvent {
    // Stable across exports and machines: derived from the name, the birth date, the calendar
    // and the birthday's year, so a second export or sync replaces the event.
    std::string uid;
    std::string name;        // the person, for messages about this event
    std::int64_t date = 0;   // day number of the (first) Gregorian day it falls on
    std::string summary;     // "张三 36岁生日", "李娜 生日（农历闰六月十八）"
    std::string description; // phones and note, one a line
    // The RFC 7529 rule of a repeating lunar event ("RSCALE=CHINESE;FREQ=YEARLY;..."); empty for
    // the events of one year.
    std::string rule;
};

// The events of the records over the window, in the records' order and by year within a record.
// A year's event is kept when its Gregorian day falls inside the window's years; a record whose
// date no calendar has gives none. A birthday falls only in years after the birth year.
std::vector<CalendarEvent> BuildCalendarEvents(const std::vector<store::TPersonInfoRecord>& records,
                                               const CalendarOptions& options);

// The events of one record (as BuildCalendarEvents).
std::vector<CalendarEvent> RecordCalendarEvents(const store::TPersonInfoRecord& record,
                                                const CalendarOptions& options);

// How a calendar text is stamped: the events' DTSTAMP (UTC seconds) and, for a feed, the name
// subscribers see and how often they should look again.
struct CalendarHeader {
    std::time_t stamp = 0;
    std::string calendarName; // X-WR-CALNAME; none when empty
    int refreshHours = 0;     // REFRESH-INTERVAL; none when 0
};

// One VCALENDAR holding one event: what a CalDAV PUT sends.
std::string EventCalendarText(const CalendarEvent& event, const CalendarOptions& options,
                              const CalendarHeader& header);

// A whole calendar holding all the events: an .ics file or a feed.
std::string CalendarText(const std::vector<CalendarEvent>& events, const CalendarOptions& options,
                         const CalendarHeader& header);

// Writes the calendar of the events piece by piece through `write` (false: the writing failed),
// reporting after each event through `progress` (false: the user cancels); holds one event's text
// at a time, so a large calendar costs little memory. False when either stopped it.
bool WriteCalendar(const std::vector<CalendarEvent>& events, const CalendarOptions& options,
                   const CalendarHeader& header,
                   const std::function<bool(std::string_view text)>& write,
                   const ExportProgress& progress = {});

} // namespace tessaly::interchange
