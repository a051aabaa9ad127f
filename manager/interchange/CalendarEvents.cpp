/*
 * Turns birthday records into iCalendar text through libical. RecordCalendarEvents works out the
 * Gregorian date of one person's birthday for each year of a window, with a summary, a description
 * and a UID that depends only on the record and the year. For a lunar birth it can add one
 * repeating event under a Chinese-calendar rule, and BuildCalendarEvents gathers these events over
 * all records. NewEvent renders one event with its alarms and NewCalendar the surrounding
 * VCALENDAR. EventCalendarText wraps a single event, WriteCalendar streams the frame's head, each
 * event and the closing line to a callback, and CalendarText collects that stream into one string.
 */
#include "CalendarEvents.h"

#include "NextBirthday.h"
#include "lunacore.h"
#include "lunar_helpers.h"

#include <libical/ical.h>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>

namespace tessaly::interchange {

namespace {

inline constexpr char kProductId[] = "-//Orvelle//Tessaly//ZH";
inline constexpr char kCategory[] = "生日";
inline constexpr int kAlarmHour = 9;

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct BufferFree {
    void operator()(char* text) const { icalmemory_free_buffer(text); }
};
using Buffer = std::unique_ptr<char, BufferFree>;

// The _r call hands back a buffer that the caller must free; Buffer frees it once the std::string
// has copied it.
std::string TextOf(icalcomponent* c) {
    return Buffer(icalcomponent_as_ical_string_r(c)).get();
}

// A record's birth date as numbers; nothing when a field is not a number.
struct BirthDate {
    // BirthDateOf raises negative years to 0.
    int year = 0; // 0: not told
    int month = 0;
    int day = 0;
    bool gregorian = true;
};

// Empty text gives the fallback `empty`, and anything that is not wholly a decimal int gives
// nothing. So "12a", " 7" or a value past int's range fail, while "7" gives 7.
std::optional<int> Number(const std::string& text, int empty) {
    if (text.empty()) return empty;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<BirthDate> BirthDateOf(const store::TPersonInfoRecord& r) {
    const auto year = Number(r.BYear, 0);
    // An empty month or day becomes -100 and is passed on as it is; otherwise a negative month
    // marks a leap month, which is how ChineseRule reads it.
    const auto month = Number(r.BMonth, -100);
    const auto day = Number(r.BDay, -100);
    if (!year || !month || !day) return std::nullopt;
    return BirthDate{std::max(*year, 0), *month, *day, r.FGregorian};
}

// The first 32 hexadecimal digits of the SHA-256 of the person's key and the year ("C" for the
// repeating event), and the program's mark after "@".
std::string Uid(const store::TPersonInfoRecord& r, const BirthDate& b, const std::string& year) {
    // The fields are joined by 0x1f so they cannot run together; for a lunar 1987-6-18 birth in
    // 2025 the key holds the name, 1987-6-18, L and 2025. The same record and year therefore
    // always give the same UID.
    const std::string key = r.FName + '\x1f' + std::to_string(b.year) + '-' +
                            std::to_string(b.month) + '-' + std::to_string(b.day) + '\x1f' +
                            (b.gregorian ? "G" : "L") + '\x1f' + year;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(key.data(), key.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string uid;
    // Each of the first 16 digest bytes gives two digits, high nibble first: byte 0x3a gives "3a".
    for (unsigned int i = 0; i < 16 && i < size; ++i) {
        uid += kHex[digest[i] >> 4];
        uid += kHex[digest[i] & 15];
    }
    return uid + "@tessaly";
}

// The leap flag reaches LunarDateText as 1 or 0, and the result is wrapped in full-width
// parentheses.
std::string LunarText(int month, int day, bool leap) {
    return "（农历" + LunarDateText(month, day, leap ? 1 : 0) + "）";
}

// Phones are joined with a full-width comma and the note goes on its own line. With neither, the
// text is empty and NewEvent then adds no DESCRIPTION.
std::string Description(const store::TPersonInfoRecord& r) {
    std::string phones = r.TelNum1;
    if (!r.TelNum2.empty()) phones += (phones.empty() ? "" : "，") + r.TelNum2;
    std::string text;
    if (!phones.empty()) text = "电话：" + phones;
    if (!r.FCaption.empty())
        text += (text.empty() ? "" : "\n") + std::string("备注：") + r.FCaption;
    return text;
}

// RFC 7529: a leap month is "ML"; SKIP=BACKWARD puts a 30th the month lacks on the 29th and a
// leap month the year lacks on the regular month, as the one birthday rule does. Regular month M
// never matches leap month M.
std::string ChineseRule(const BirthDate& b) {
    // A month of -6 with day 30 gives BYMONTH=6L;BYMONTHDAY=30;SKIP=BACKWARD, while month 6 with
    // day 18 gives BYMONTH=6;BYMONTHDAY=18 and no SKIP.
    const int month = std::abs(b.month);
    std::string rule = "RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=" + std::to_string(month) +
                       (b.month < 0 ? "L" : "") + ";BYMONTHDAY=" + std::to_string(b.day);
    if (b.month < 0 || b.day == 30) rule += ";SKIP=BACKWARD";
    return rule;
}

int GregorianYearOf(std::int64_t date) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(date, &y, &m, &d);
    return y;
}

icaltimetype DateValue(std::int64_t date) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(date, &y, &m, &d);
    // icaltime_null_date marks the value as a date, so DTSTART and DTEND carry no time of day.
    icaltimetype t = icaltime_null_date();
    t.year = y;
    t.month = m;
    t.day = d;
    return t;
}

icalcomponent* NewAlarm(const std::string& text, icaldurationtype before) {
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm, icalproperty_new_description(text.c_str()));
    // A trigger made from 0 has no absolute time; setting its duration makes it relative to the
    // event's start.
    icaltriggertype trigger = icaltriggertype_from_int(0);
    trigger.duration = before;
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    return alarm;
}

// An all-day event starts at the day's midnight: the alarms ring at 09:00 on the day and at
// 09:00 `notifyDays` before it.
Component NewEvent(const CalendarEvent& e, const CalendarOptions& o, std::time_t stamp) {
    Component event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    icalcomponent* v = event.get();
    icalcomponent_add_property(v, icalproperty_new_uid(e.uid.c_str()));
    icalcomponent_add_property(v, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                                      stamp, 0, icaltimezone_get_utc_timezone())));
    icalcomponent_add_property(v, icalproperty_new_dtstart(DateValue(e.date)));
    // DTEND of a date value is exclusive, so an end one date after the start makes a one-day
    // event.
    icalcomponent_add_property(v, icalproperty_new_dtend(DateValue(e.date + 1)));
    if (!e.rule.empty()) {
        icalrecurrencetype rule = icalrecurrencetype_from_string(e.rule.c_str());
        icalcomponent_add_property(v, icalproperty_new_rrule(rule));
        // The property keeps a copy of the calendar scale's name; the parsed one is ours to free.
        std::free(rule.rscale);
    }
    icalcomponent_add_property(v, icalproperty_new_summary(e.summary.c_str()));
    if (!e.description.empty())
        icalcomponent_add_property(v, icalproperty_new_description(e.description.c_str()));
    icalcomponent_add_property(v, icalproperty_new_categories(kCategory));
    icalcomponent_add_property(v, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    // With notifyDays 3 the offset is minus 2 days 15 hours. That goes from the day's midnight
    // back to midnight two days earlier, then to 09:00 on the day before, three days ahead.
    // notifyDays 1 gives 09:00 on the eve, and 0 or less gives no early alarm.
    if (o.notifyDays > 0) {
        icaldurationtype before = icaldurationtype_null_duration();
        before.is_neg = 1;
        before.days = static_cast<unsigned int>(o.notifyDays - 1);
        before.hours = 24 - kAlarmHour;
        icalcomponent_add_component(v, NewAlarm(e.summary, before));
    }
    // Nine hours after the day's midnight gives the on-the-day alarm at 09:00, which every event
    // gets.
    icaldurationtype onTheDay = icaldurationtype_null_duration();
    onTheDay.hours = kAlarmHour;
    icalcomponent_add_component(v, NewAlarm(e.summary, onTheDay));
    return event;
}

Component NewCalendar(const CalendarHeader& h) {
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent* c = calendar.get();
    icalcomponent_add_property(c, icalproperty_new_prodid(kProductId));
    icalcomponent_add_property(c, icalproperty_new_version("2.0"));
    // The calendar as a whole stays Gregorian; a lunar repeating event names its own scale through
    // RSCALE in its rule.
    icalcomponent_add_property(c, icalproperty_new_calscale("GREGORIAN"));
    if (!h.calendarName.empty()) {
        icalproperty* name = icalproperty_new_x(h.calendarName.c_str());
        icalproperty_set_x_name(name, "X-WR-CALNAME");
        icalcomponent_add_property(c, name);
    }
    // REFRESH-INTERVAL needs VALUE=DURATION. refreshHours 24 gives PT24H, and 0 or less leaves the
    // property out.
    if (h.refreshHours > 0) {
        icaldurationtype every = icaldurationtype_null_duration();
        every.hours = static_cast<unsigned int>(h.refreshHours);
        icalproperty* refresh = icalproperty_new_refreshinterval(every);
        icalproperty_add_parameter(refresh, icalparameter_new_value(ICAL_VALUE_DURATION));
        icalcomponent_add_property(c, refresh);
    }
    return calendar;
}

} // namespace

std::vector<CalendarEvent> RecordCalendarEvents(const store::TPersonInfoRecord& record,
                                                const CalendarOptions& options) {
    std::vector<CalendarEvent> events;
    const auto birth = BirthDateOf(record);
    if (!birth) return events;
    // firstYear 2025 with 3 years gives the window 2025 to 2027; a years value outside the allowed
    // range is pulled to its nearest end.
    const int years = std::clamp(options.years, kMinCalendarYears, kMaxCalendarYears);
    const int first = options.firstYear, last = options.firstYear + years - 1;
    const std::string description = Description(record);
    // A lunar year's birthday falls in its own Gregorian year or the next.
    for (int year = birth->gregorian ? first : first - 1; year <= last; ++year) {
        // The birth year and earlier years give no event; an unknown year, kept as 0, skips
        // nothing.
        if (year <= birth->year) continue;
        const auto b = store::BirthdayInYear(birth->gregorian, birth->month, birth->day, year);
        // A year for which BirthdayInYear finds no date is passed over.
        if (!b) continue;
        const int onYear = GregorianYearOf(b->date);
        // Only dates whose Gregorian year lies in the window are kept. The extra lunar year's
        // birthday is dropped when it falls before the first year, and the last lunar year's when
        // it falls after the last.
        if (onYear < first || onYear > last) continue;
        const int age = store::AgeOn(*b, birth->year);
        // Age 38 gives "李娜 38岁生日"; an age of 0 or less leaves the age out, giving "李娜 生日".
        std::string summary =
            record.FName + " " + (age > 0 ? std::to_string(age) + "岁" : "") + "生日";
        if (!birth->gregorian) summary += LunarText(b->month, b->day, b->leap);
        // The loop's year in the UID keeps each yearly event distinct from the others and the same
        // from one export to the next.
        events.push_back({Uid(record, *birth, std::to_string(year)),
                          record.FName,
                          b->date,
                          std::move(summary),
                          description,
                          {}});
    }
    // One summary serves every year, so the repeating event names no age. Its UID takes "C" in
    // place of a year, so it never matches a yearly one.
    if (options.rscale && !birth->gregorian && !events.empty()) {
        // Starts on the window's first birthday, which the rule itself produces.
        events.push_back({Uid(record, *birth, "C"), record.FName, events.front().date,
                          record.FName + " 生日" +
                              LunarText(std::abs(birth->month), birth->day, birth->month < 0),
                          description, ChineseRule(*birth)});
    }
    return events;
}

std::vector<CalendarEvent> BuildCalendarEvents(const std::vector<store::TPersonInfoRecord>& records,
                                               const CalendarOptions& options) {
    std::vector<CalendarEvent> events;
    for (const auto& record : records) {
        auto more = RecordCalendarEvents(record, options);
        // Events keep the order of the records and, within one record, the order of the years.
        std::move(more.begin(), more.end(), std::back_inserter(events));
    }
    return events;
}

std::string EventCalendarText(const CalendarEvent& event, const CalendarOptions& options,
                              const CalendarHeader& header) {
    Component calendar = NewCalendar(header);
    // release hands the event to the calendar, whose Component then frees both.
    icalcomponent_add_component(calendar.get(), NewEvent(event, options, header.stamp).release());
    return TextOf(calendar.get());
}

std::string CalendarText(const std::vector<CalendarEvent>& events, const CalendarOptions& options,
                         const CalendarHeader& header) {
    std::string text;
    // The collector never refuses a piece and no progress is given, so the whole calendar is
    // built.
    WriteCalendar(events, options, header, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

bool WriteCalendar(const std::vector<CalendarEvent>& events, const CalendarOptions& options,
                   const CalendarHeader& header,
                   const std::function<bool(std::string_view text)>& write,
                   const ExportProgress& progress) {
    // The events go between libical's text of the empty calendar and its last line, so the whole
    // calendar never stands in memory at once.
    const std::string frame = TextOf(NewCalendar(header).get());
    // The text before END:VCALENDAR is the head with the calendar's properties; the piece from it
    // onward closes the calendar after the events.
    const std::size_t end = frame.rfind("END:VCALENDAR");
    if (!write(std::string_view(frame).substr(0, end))) return false;
    std::uint64_t done = 0;
    for (const auto& event : events) {
        if (!write(TextOf(NewEvent(event, options, header.stamp).get()))) return false;
        // progress gets the count of events done and their total. A false from progress or from
        // write stops at once with false, and the closing line is then not written.
        if (progress && !progress(++done, events.size())) return false;
    }
    return write(std::string_view(frame).substr(end));
}

} // namespace tessaly::interchange
