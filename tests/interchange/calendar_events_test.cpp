// The birthday events as calendar programs read them: every text is parsed back with libical,
// and the dates are checked against known days of both calendars and against ICU's Chinese
// calendar (through libical's RSCALE support).
#include "CalendarEvents.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>

namespace tessaly::interchange {
namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

store::TPersonInfoRecord Person(std::string name, std::string year, std::string month,
                                std::string day, bool gregorian) {
    store::TPersonInfoRecord r;
    r.FName = std::move(name);
    r.BYear = std::move(year);
    r.BMonth = std::move(month);
    r.BDay = std::move(day);
    r.FGregorian = gregorian;
    return r;
}

// One event as a calendar program sees it.
struct ReadEvent {
    std::string uid;
    std::string date; // DTSTART, YYYY-MM-DD
    std::string summary;
    std::string description;
    std::string categories;
    std::string rule;
    std::vector<std::string> triggers;
};

std::string DateText(icaltimetype t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

// The events of a calendar text; fails the test when libical finds an error in it.
std::vector<ReadEvent> ReadCalendar(const std::string& text, Component* keep = nullptr) {
    Component calendar(icalparser_parse_string(text.c_str()));
    std::vector<ReadEvent> events;
    EXPECT_TRUE(calendar) << text;
    if (!calendar) return events;
    EXPECT_EQ(icalcomponent_isa(calendar.get()), ICAL_VCALENDAR_COMPONENT);
    EXPECT_EQ(icalcomponent_count_errors(calendar.get()), 0) << text;
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        ReadEvent r;
        r.uid = icalcomponent_get_uid(e);
        const icaltimetype start = icalcomponent_get_dtstart(e);
        EXPECT_TRUE(start.is_date) << r.uid;
        r.date = DateText(start);
        r.summary = icalcomponent_get_summary(e);
        if (const char* d = icalcomponent_get_description(e)) r.description = d;
        if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_CATEGORIES_PROPERTY))
            r.categories = icalproperty_get_categories(p);
        if (icalproperty* p = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY)) {
            icalrecurrencetype rule = icalproperty_get_rrule(p);
            r.rule = icalrecurrencetype_as_string(&rule);
        }
        for (icalcomponent* a = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); a;
             a = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT)) {
            icalproperty* t = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
            r.triggers.push_back(
                icaldurationtype_as_ical_string(icalproperty_get_trigger(t).duration));
        }
        events.push_back(std::move(r));
    }
    if (keep) *keep = std::move(calendar);
    return events;
}

CalendarOptions Window(int first, int years) {
    CalendarOptions o;
    o.firstYear = first;
    o.years = years;
    return o;
}

// The table of people: each row a person, a year of the window and the day and title that
// year's event must carry. The lunar days are those of the Chinese calendar: 2025 has a leap
// sixth month and 2026 none; the seventh month has 30 days in 2025 and 29 in 2026; the twelfth
// month of 2025 ends in February 2026.
struct DayCase {
    store::TPersonInfoRecord person;
    int year;
    std::string date;
    std::string summary;
};

TEST(CalendarEvents, EachPersonFallsOnTheRuleDayOfTheYear) {
    const DayCase cases[] = {
        {Person("张三", "1990", "3", "10", true), 2026, "2026-03-10", "张三 36岁生日"},
        {Person("闰日", "2000", "2", "29", true), 2027, "2027-02-28", "闰日 27岁生日"},
        {Person("闰日", "2000", "2", "29", true), 2028, "2028-02-29", "闰日 28岁生日"},
        {Person("无年", "", "12", "31", true), 2026, "2026-12-31", "无年 生日"},
        {Person("李娜", "", "-6", "18", false), 2025, "2025-08-11", "李娜 生日（农历闰六月十八）"},
        {Person("李娜", "", "-6", "18", false), 2026, "2026-07-31", "李娜 生日（农历六月十八）"},
        {Person("王五", "2017", "6", "18", false), 2025, "2025-07-12",
         "王五 8岁生日（农历六月十八）"},
        {Person("三十", "1980", "7", "30", false), 2025, "2025-09-21",
         "三十 45岁生日（农历七月三十）"},
        {Person("三十", "1980", "7", "30", false), 2026, "2026-09-10",
         "三十 46岁生日（农历七月廿九）"},
        {Person("腊月", "2000", "12", "20", false), 2026, "2026-02-07",
         "腊月 25岁生日（农历十二月二十）"},
    };
    for (const auto& c : cases) {
        const auto events = ReadCalendar(CalendarText(
            BuildCalendarEvents({c.person}, Window(c.year, 1)), Window(c.year, 1), {}));
        ASSERT_EQ(events.size(), 1u) << c.person.FName << ' ' << c.year;
        EXPECT_EQ(events[0].date, c.date) << c.person.FName << ' ' << c.year;
        EXPECT_EQ(events[0].summary, c.summary) << c.person.FName << ' ' << c.year;
        EXPECT_EQ(events[0].categories, "生日");
    }
}

// The Chinese calendar of ICU, which libical's RSCALE rules use, places the lunar birthdays of the
// window on the days our events carry, but for the days where the two are known to part:
// - ICU's new moons lie a little off the published calendar, and a new moon near midnight puts
//   a month's first day on the wrong side of it (new year 2027 is 6 February, 2030 3 February);
// - libical 3.0.16 takes a missing leap sixth month, skipped backward, for the month before it in
//   the year's sequence, which is the leap fifth month in 2028 and the fifth month in 2031 (a
//   leap third month) instead of the sixth month.
// Anything else that parts them is a fault of ours or a changed library.
struct RuleCase {
    store::TPersonInfoRecord person;
    std::set<std::string> oursOnly;
    std::set<std::string> icuOnly;
};

TEST(CalendarEvents, RepeatingLunarRuleGivesTheYearlyDays) {
    ASSERT_TRUE(icalrecurrencetype_rscale_is_supported());
    const RuleCase cases[] = {
        // a leap month: 2017, 2025 and 2036 have a leap sixth month
        {Person("李娜", "2017", "-6", "18", false),
         {"2028-08-08", "2031-08-05"},
         {"2028-07-10", "2031-07-07"}},
        {Person("三十", "1980", "7", "30", false), {}, {}}, // months of 29 and 30 days
        {Person("初一", "", "1", "1", false),
         {"2027-02-06", "2030-02-03"},
         {"2027-02-07", "2030-02-02"}},
        {Person("腊月", "1999", "12", "29", false), {}, {}},
    };
    CalendarOptions o = Window(2024, 15);
    o.rscale = true;
    for (const auto& c : cases) {
        Component keep;
        const auto events =
            ReadCalendar(CalendarText(BuildCalendarEvents({c.person}, o), o, {}), &keep);
        ASSERT_GE(events.size(), 15u) << c.person.FName;
        const ReadEvent& repeating = events.back();
        ASSERT_NE(repeating.rule.find("RSCALE=CHINESE"), std::string::npos) << repeating.rule;
        std::set<std::string> yearly;
        for (std::size_t i = 0; i + 1 < events.size(); ++i) {
            EXPECT_TRUE(events[i].rule.empty());
            yearly.insert(events[i].date);
        }
        icalcomponent* last = icalcomponent_get_first_component(keep.get(), ICAL_VEVENT_COMPONENT);
        for (std::size_t i = 1; i < events.size(); ++i)
            last = icalcomponent_get_next_component(keep.get(), ICAL_VEVENT_COMPONENT);
        const icalrecurrencetype rule =
            icalproperty_get_rrule(icalcomponent_get_first_property(last, ICAL_RRULE_PROPERTY));
        std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> it(
            icalrecur_iterator_new(rule, icalcomponent_get_dtstart(last)), icalrecur_iterator_free);
        ASSERT_TRUE(it) << repeating.rule;
        std::set<std::string> repeated;
        for (icaltimetype t = icalrecur_iterator_next(it.get());
             !icaltime_is_null_time(t) && t.year < 2024 + 15; t = icalrecur_iterator_next(it.get()))
            repeated.insert(DateText(t));
        std::set<std::string> oursOnly, icuOnly;
        std::set_difference(yearly.begin(), yearly.end(), repeated.begin(), repeated.end(),
                            std::inserter(oursOnly, oursOnly.end()));
        std::set_difference(repeated.begin(), repeated.end(), yearly.begin(), yearly.end(),
                            std::inserter(icuOnly, icuOnly.end()));
        EXPECT_EQ(oursOnly, c.oursOnly) << c.person.FName << ' ' << repeating.rule;
        EXPECT_EQ(icuOnly, c.icuOnly) << c.person.FName << ' ' << repeating.rule;
    }
}

TEST(CalendarEvents, RepeatingRuleSkipsBackwardOnlyWhereADayCanBeMissing) {
    CalendarOptions o = Window(2026, 1);
    o.rscale = true;
    const std::pair<store::TPersonInfoRecord, std::string> cases[] = {
        {Person("李娜", "", "-6", "18", false),
         "RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=18;BYMONTH=6L;SKIP=BACKWARD"},
        {Person("三十", "", "7", "30", false),
         "RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=30;BYMONTH=7;SKIP=BACKWARD"},
        {Person("初一", "", "1", "1", false), "RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=1"},
    };
    for (const auto& [person, rule] : cases) {
        const auto events = ReadCalendar(CalendarText(BuildCalendarEvents({person}, o), o, {}));
        ASSERT_EQ(events.size(), 2u) << person.FName;
        EXPECT_EQ(events[1].rule, rule);
        EXPECT_EQ(events[1].summary.find(person.FName + " 生日（农历"), 0u) << events[1].summary;
    }
    // Gregorian people repeat as every calendar does; they get no rule of their own.
    EXPECT_EQ(BuildCalendarEvents({Person("张三", "1990", "3", "10", true)}, o).size(), 1u);
}

TEST(CalendarEvents, WindowHoldsOneEventAYearAfterTheBirthYear) {
    const auto p = Person("张三", "2028", "3", "10", true);
    EXPECT_EQ(BuildCalendarEvents({p}, Window(2026, 10)).size(), 7u); // 2029..2035
    EXPECT_EQ(BuildCalendarEvents({p}, Window(2026, 2)).size(), 0u);
    // The number of years is kept to 1..50.
    const auto q = Person("李四", "", "5", "1", true);
    EXPECT_EQ(BuildCalendarEvents({q}, Window(2026, 0)).size(), 1u);
    EXPECT_EQ(BuildCalendarEvents({q}, Window(2026, 80)).size(), 50u);
    // Dates no calendar has, and fields that are not numbers, give no event.
    EXPECT_TRUE(
        BuildCalendarEvents({Person("坏", "", "2", "30", true), Person("坏", "x", "1", "1", true),
                             Person("坏", "", "13", "1", false)},
                            Window(2026, 3))
            .empty());
}

TEST(CalendarEvents, UidsDependOnPersonAndYearOnly) {
    const auto a = Person("张三", "1990", "3", "10", true);
    auto sameOtherPhone = a;
    sameOtherPhone.TelNum1 = "13800000000";
    const auto first =
        BuildCalendarEvents({a, Person("李娜", "", "-6", "18", false)}, Window(2026, 3));
    const auto again = BuildCalendarEvents({Person("李娜", "", "-6", "18", false), sameOtherPhone},
                                           Window(2026, 3));
    std::set<std::string> uids;
    for (const auto& e : first)
        uids.insert(e.uid);
    EXPECT_EQ(uids.size(), first.size()); // one per person and year
    for (const auto& e : again)
        EXPECT_TRUE(uids.count(e.uid)) << e.summary;
    // Another birth date, calendar or name is another person.
    for (const auto& other :
         {Person("张三", "1991", "3", "10", true), Person("张三", "1990", "3", "10", false),
          Person("张三丰", "1990", "3", "10", true)})
        for (const auto& e : BuildCalendarEvents({other}, Window(2026, 3)))
            EXPECT_FALSE(uids.count(e.uid)) << other.FName;
}

TEST(CalendarEvents, DescriptionAndAlarms) {
    auto p = Person("张三", "1990", "3", "10", true);
    p.TelNum1 = "13800000000";
    p.TelNum2 = "010-12345678";
    p.FCaption = "同事, 喜欢茶;\n住北京";
    CalendarOptions o = Window(2026, 1);
    o.notifyDays = 5;
    auto events = ReadCalendar(CalendarText(BuildCalendarEvents({p}, o), o, {}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].description,
              "电话：13800000000，010-12345678\n备注：同事, 喜欢茶;\n住北京");
    // 09:00 five days before the day's midnight, and 09:00 on the day.
    EXPECT_EQ(events[0].triggers, (std::vector<std::string>{"-P4DT15H", "PT9H"}));
    o.notifyDays = 1;
    p.TelNum1.clear();
    p.FCaption.clear();
    events = ReadCalendar(CalendarText(BuildCalendarEvents({p}, o), o, {}));
    EXPECT_EQ(events[0].triggers, (std::vector<std::string>{"-PT15H", "PT9H"}));
    EXPECT_EQ(events[0].description, "电话：010-12345678");
    o.notifyDays = 0;
    events = ReadCalendar(CalendarText(BuildCalendarEvents({p}, o), o, {}));
    EXPECT_EQ(events[0].triggers, (std::vector<std::string>{"PT9H"}));
}

TEST(CalendarEvents, OneEventCalendarAndFeedHeader) {
    const auto events =
        BuildCalendarEvents({Person("李娜", "", "-6", "18", false)}, Window(2025, 2));
    ASSERT_EQ(events.size(), 2u);
    CalendarHeader h;
    h.stamp = 1'700'000'000;
    Component one;
    const auto read = ReadCalendar(EventCalendarText(events[1], Window(2025, 2), h), &one);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].uid, events[1].uid);
    icalcomponent* e = icalcomponent_get_first_component(one.get(), ICAL_VEVENT_COMPONENT);
    EXPECT_EQ(DateText(icalcomponent_get_dtend(e)), "2026-08-01"); // the day after
    EXPECT_EQ(icaltime_as_timet(icalcomponent_get_dtstamp(e)), h.stamp);

    h.calendarName = "生日";
    h.refreshHours = 1;
    Component feed;
    ReadCalendar(CalendarText(events, Window(2025, 2), h), &feed);
    icalproperty* name = icalcomponent_get_first_property(feed.get(), ICAL_X_PROPERTY);
    ASSERT_TRUE(name);
    EXPECT_STREQ(icalproperty_get_x_name(name), "X-WR-CALNAME");
    EXPECT_STREQ(icalproperty_get_x(name), "生日");
    icalproperty* refresh =
        icalcomponent_get_first_property(feed.get(), ICAL_REFRESHINTERVAL_PROPERTY);
    ASSERT_TRUE(refresh);
    EXPECT_EQ(icaldurationtype_as_int(icalproperty_get_refreshinterval(refresh)), 3600);
}

TEST(CalendarEvents, WritingStopsWhenCancelledOrAWriteFails) {
    std::vector<store::TPersonInfoRecord> people(10, Person("张三", "", "3", "10", true));
    const auto events = BuildCalendarEvents(people, Window(2026, 1));
    std::size_t writes = 0;
    std::vector<std::uint64_t> reported;
    EXPECT_FALSE(WriteCalendar(
        events, Window(2026, 1), {}, [&](std::string_view) { return ++writes > 0; },
        [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, 10u);
            reported.push_back(done);
            return done < 3;
        }));
    EXPECT_EQ(reported, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(writes, 4u); // the calendar's head and three events, no end
    writes = 0;
    EXPECT_FALSE(
        WriteCalendar(events, Window(2026, 1), {}, [&](std::string_view) { return ++writes < 2; }));
    EXPECT_EQ(writes, 2u);
}

} // namespace
} // namespace tessaly::interchange
