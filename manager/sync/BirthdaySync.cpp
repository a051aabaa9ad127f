/*
 * Builds the birthday events for a CalDAV sync from the person records, and names where a
 * calendar's password and sync state are kept. Each event is written twice by the calendar export.
 * The first copy is stamped and marked with kOwnEventProperty through a libical round trip, and it
 * is what gets put. The second is unstamped and unmarked, and only serves to tell whether the
 * event changed. The keyring name and the state file both derive from the user and the normalized
 * collection address.
 */
#include "sync/BirthdaySync.h"

#include "sync/DavUrl.h"
#include "sync/SyncState.h"

#include "RegistryEx.h"
#include "Settings.h"
#include "TDM1.h"
#include "TableRowSource.h"
#include "lunacore.h"
#include "lunar_helpers.h"

#include <libical/ical.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace tessaly::sync {

namespace {

// The calendar text with every event marked as ours, written again by libical.
std::string MarkedAsOurs(const std::string& text) {
    std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> calendar(
        icalparser_parse_string(text.c_str()), icalcomponent_free);
    // Text libical cannot parse throws, naming at most its first 80 characters.
    if (!calendar) throw std::runtime_error("生日事件无法读回：" + text.substr(0, 80));
    for (icalcomponent* event =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        icalproperty* mark = icalproperty_new_x("Tessaly");
        icalproperty_set_x_name(mark, kOwnEventProperty);
        icalcomponent_add_property(event, mark);
    }
    // The returned string is allocated for the caller, so it is freed with icalmemory_free_buffer
    // once copied.
    char* written = icalcomponent_as_ical_string_r(calendar.get());
    std::string marked(written);
    icalmemory_free_buffer(written);
    return marked;
}

// The collection address as the sync state and the keyring know it (one trailing '/').
std::string Normalized(const std::string& collectionUrl) {
    const auto url = ParseCollectionUrl(collectionUrl);
    // An address the parser rejects is used as given.
    return url ? url->Text() : collectionUrl;
}

} // namespace

interchange::CalendarOptions SyncWindow(int notifyDays, int years, int firstYear) {
    interchange::CalendarOptions options;
    // A firstYear of 0 takes the year of today's date, decoded from TodayDate.
    if (firstYear == 0) {
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(static_cast<std::int64_t>(TodayDate()), &y, &m, &d);
        firstYear = y;
    }
    options.firstYear = firstYear;
    options.years = years;
    options.notifyDays = notifyDays;
    return options;
}

std::vector<SyncEvent> BirthdaySyncEvents(const std::vector<store::TPersonInfoRecord>& records,
                                          const interchange::CalendarOptions& options,
                                          std::time_t stamp) {
    std::vector<SyncEvent> out;
    const interchange::CalendarHeader stamped{stamp, "", 0};
    // The content is compared without the time stamp, which differs on every sync.
    const interchange::CalendarHeader unstamped{0, "", 0};
    for (const interchange::CalendarEvent& event :
         interchange::BuildCalendarEvents(records, options))
        out.push_back({event.uid, event.name,
                       MarkedAsOurs(interchange::EventCalendarText(event, options, stamped)),
                       interchange::EventCalendarText(event, options, unstamped)});
    return out;
}

std::vector<SyncEvent> BirthdaySyncEvents(store::TDM1& dm,
                                          const interchange::CalendarOptions& options,
                                          std::time_t stamp) {
    std::vector<store::TPersonInfoRecord> records;
    // Every row is copied into a record first, so building the events needs no open cursor.
    interchange::TableRowSource rows(dm.TotalADOConnection.Database());
    for (rows.First(); !rows.Eof(); rows.Next())
        records.push_back(rows.Current());
    return BirthdaySyncEvents(records, options, stamp);
}

CalendarSecret CalendarSecretOf(const std::string& collectionUrl, const std::string& user) {
    // The same user and address always give the same keyring entry: user zhang gets the name
    // "zhang@" followed by the normalized address.
    return {std::string(kSettingsKey) + "\\CalDAV", user + "@" + Normalized(collectionUrl)};
}

std::string CalendarStatePath(const std::string& collectionUrl, const std::string& user) {
    // The file name is a digest of the same user@address text, so each calendar and user pair
    // keeps its own state file under the data folder's caldav folder.
    return GetDataFolder() + "/caldav/" + ContentDigest(user + "@" + Normalized(collectionUrl)) +
           ".state";
}

} // namespace tessaly::sync
