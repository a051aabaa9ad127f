// The birthday sync as a command without Qt, shared by `tessaly caldav sync` and the manager's
// dialog "同步到日历服务器...": the events of every record over the window of years (the same
// events the .ics export writes, each marked as ours), where the calendar's password is kept in
// the keyring, and where this machine keeps what it last sent to a calendar.
#pragma once

#include "sync/CalendarSync.h"

#include "CalendarEvents.h"
#include "PersonRecord.h"

#include <ctime>
#include <string>
#include <vector>

namespace tessaly::store {
class TDM1;
}

namespace tessaly::sync {

// The property that marks an event as put there by this program.
inline constexpr char kOwnEventProperty[] = "X-TESSALY-SOURCE";

// The window a sync covers: `years` years from `firstYear` (0: this year), the early alarm
// `notifyDays` before each birthday.
interchange::CalendarOptions
SyncWindow(int notifyDays, int years = interchange::kDefaultCalendarYears, int firstYear = 0);

// The calendar objects to put for these records: one VCALENDAR per event, stamped `stamp`.
std::vector<SyncEvent> BirthdaySyncEvents(const std::vector<store::TPersonInfoRecord>& records,
                                          const interchange::CalendarOptions& options,
                                          std::time_t stamp);
// The same for every record of the open database (read on the thread that owns it).
std::vector<SyncEvent>
BirthdaySyncEvents(store::TDM1& dm, const interchange::CalendarOptions& options, std::time_t stamp);

// The keyring entry of a calendar's password: the settings key and a name for user and address.
struct CalendarSecret {
    std::string key;
    std::string name;
};
CalendarSecret CalendarSecretOf(const std::string& collectionUrl, const std::string& user);

// Where this machine keeps the sync state of a calendar and user, in the data folder.
std::string CalendarStatePath(const std::string& collectionUrl, const std::string& user);

} // namespace tessaly::sync
