// Auxiliary reminders over a real database: the milestone dates in both calendars, the records
// they make, the refusal of past milestones and the query of expired reminders.
#include <gtest/gtest.h>

#include <algorithm>

#include "AuxiliaryReminders.h"
#include "FieldValue.h"
#include "StoreFixture.h"
#include "lunacore.h"

namespace tessaly {
namespace {

// Every source carries the same name, phone, card number and note, so the stored names, captions
// and fields checked below are predictable. Only the calendar flag and the birth date vary. A
// negative lunar month, as in -4, is a leap month.
ReminderSource Source(bool gregorian, int y, int m, int d) {
    ReminderSource s;
    s.name = "张三";
    s.phone = "13800000000";
    s.cardnum = "A7";
    s.note = "早产";
    s.gregorian = gregorian;
    s.year = y;
    s.month = m;
    s.day = d;
    return s;
}

// The integer part of the returned moment is the day number, so a fraction added to it is a later
// time on the same day. For example, DateValue(2026, 2, 28) + 0.25 is still 28 February, and the
// past-milestone test relies on this.
double DateValue(int y, int m, int d) {
    return static_cast<double>(EncodeDate(y, m, d));
}

// The stored milestone uses the same month convention as the source: a negative month is that
// year's leap month.
struct MonthCase {
    ReminderSource source;
    int months;
    int year, month, day; // stored milestone
};

TEST(Milestones, MonthsInBothCalendars) {
    // The leap-month cases below only make sense if 2020's leap month is 4.
    ASSERT_EQ(GetLeapMonthInPYear(2020), 4);
    // A lunar month of 30 days followed by one of 29 (no leap month between them).
    int y30 = 0, m30 = 0;
    // Finds the first lunar year from 2021 on with a 30-day month followed directly by a 29-day
    // one. Requiring that the leap month is not m means no leap month sits between them. The last
    // case then shows that day 30 plus one month is clamped to day 29. The !m30 tests stop both
    // loops at the first match.
    for (int y = 2021; y < 2040 && !m30; ++y)
        for (int m = 1; m < 12 && !m30; ++m)
            if (GetLeapMonthInPYear(y) != m && getPMonthDays(y, m, 0) == 30 &&
                getPMonthDays(y, m + 1, 0) == 29) {
                y30 = y;
                m30 = m;
            }
    // Zero means no such pair was found before 2040, so the clamping case could not be built.
    ASSERT_NE(m30, 0);
    // Gregorian days past the end of the target month clamp to its last day. 31 January plus one
    // month gives 28 February in 2026 but 29 February in 2024. Plus six months keeps 31 July. 31
    // August plus six crosses into 2027 and clamps to 28 February. 15 December plus one crosses
    // the year.
    const MonthCase cases[] = {
        {Source(true, 2026, 1, 31), 1, 2026, 2, 28},
        {Source(true, 2024, 1, 31), 1, 2024, 2, 29},
        {Source(true, 2026, 1, 31), 6, 2026, 7, 31},
        {Source(true, 2026, 8, 31), 6, 2027, 2, 28},
        {Source(true, 2025, 12, 15), 1, 2026, 1, 15},
        // Regular month 4 of a year whose leap month is 4: the full month is in the leap month.
        {Source(false, 2020, 4, 10), 1, 2020, -4, 10},
        // A leap month counts as a month of its own.
        {Source(false, 2020, -4, 10), 1, 2020, 5, 10},
        {Source(false, y30, m30, 30), 1, y30, m30 + 1, 29},
    };
    for (const MonthCase& c : cases) {
        // Labels any failure with the source date and the month count, so a broken case can be
        // told apart.
        SCOPED_TRACE(std::to_string(c.source.year) + "-" + std::to_string(c.source.month) + "-" +
                     std::to_string(c.source.day) + " +" + std::to_string(c.months));
        const auto m = MonthsMilestone(c.source, c.months);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->year, c.year);
        EXPECT_EQ(m->month, c.month);
        EXPECT_EQ(m->day, c.day);
        // dayNumber is compared with EncodeDate only for Gregorian sources. A lunar milestone's
        // day number is checked against the converted date below.
        if (c.source.gregorian) {
            EXPECT_EQ(m->dayNumber, EncodeDate(c.year, c.month, c.day));
        }
    }
    // The day the lunar milestone falls on is its Gregorian date.
    const auto leap = MonthsMilestone(Source(false, 2020, 4, 10), 1);
    std::int32_t gy = 0, gm = 0, gd = 0;
    PDateToGDate(2020, 4, 10, 1, &gy, &gm, &gd);
    EXPECT_EQ(leap->dayNumber, EncodeDate(gy, gm, gd));

    // No milestone comes from an impossible source date: 30 February, or a leap month 4 in a year
    // whose leap month is not 4.
    EXPECT_FALSE(MonthsMilestone(Source(true, 2026, 2, 30), 1).has_value());
    EXPECT_FALSE(MonthsMilestone(Source(false, 2021, -4, 1), 1).has_value()); // no leap 4 in 2021
}

TEST(Milestones, HundredDaysCountTheBirthdayAsDayOne) {
    const auto march = HundredDayMilestone(Source(true, 2026, 3, 1));
    ASSERT_TRUE(march.has_value());
    EXPECT_EQ(march->dayNumber, EncodeDate(2026, 6, 8));
    EXPECT_EQ(march->year * 10000 + march->month * 100 + march->day, 20260608);
    // From a lunar leap month: computed from that month, not refused.
    const auto leap = HundredDayMilestone(Source(false, 2020, -4, 1));
    ASSERT_TRUE(leap.has_value());
    std::int32_t gy = 0, gm = 0, gd = 0;
    PDateToGDate(2020, 4, 1, 1, &gy, &gm, &gd);
    // A leap-month birthday is turned into its Gregorian day first, and then 99 days are added.
    EXPECT_EQ(leap->dayNumber, EncodeDate(gy, gm, gd) + 99);
}

// Names reads every row of the list query's FName column and sorts them, so the checks don't
// depend on the statement's order. Field reads the current row only.
class Reminders : public test::StoreFixture {
protected:
    // Each test starts from a loaded database; the ASSERT stops the test if loading fails.
    void SetUp() override { ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), "")); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        store::Query& q = Dm().BtdNtyADOQuery;
        const int column = q.FindField("FName");
        for (int r = 0; r < q.RecordCount(); ++r)
            names.push_back(store::ValueAsString(q.ValueAt(r, column)));
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Field(const char* name) { return Dm().BtdNtyADOQuery.FieldByName(name).AsString(); }
};

TEST_F(Reminders, MonthReminderIsStoredAsTheCurrentRow) {
    const ReminderSource lunar = Source(false, 2020, 4, 10);
    // Added on 2020-01-01, before the milestone. The stored date is the leap-month milestone from
    // the table above (2020, -4, 10), and it stays lunar.
    ASSERT_TRUE(AddMonthsReminder(Dm(), ui, DateValue(2020, 1, 1), 1, kFullMonthLabel, lunar));
    EXPECT_EQ(Field("FName"), "张三-满月(辅助提醒)");
    EXPECT_EQ(Field("FCaption"), "满月(辅助提醒)\r\n早产");
    EXPECT_EQ(Field("BYear"), "2020");
    EXPECT_EQ(Field("BMonth"), "-4");
    EXPECT_EQ(Field("BDay"), "10");
    EXPECT_FALSE(Dm().BtdNtyADOQuery.FieldByName("FGregorian").AsBoolean());
    EXPECT_EQ(Field("TelNum1"), "13800000000");
    EXPECT_EQ(Field("cardnum"), "A7");
    EXPECT_EQ(Field("accountvalue"), "0");
    EXPECT_EQ(Field("TelNum2"), "");
    EXPECT_EQ(Field("EMail2"), "");

    // Stored in the table, not only in the list.
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    EXPECT_EQ(Names(), std::vector<std::string>{"张三-满月(辅助提醒)"});
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(Reminders, HundredDayReminderIsGregorianWhateverTheSource) {
    ASSERT_TRUE(AddHundredDayReminder(Dm(), ui, DateValue(2020, 1, 1), Source(false, 2020, -4, 1)));
    std::int32_t gy = 0, gm = 0, gd = 0;
    PDateToGDate(2020, 4, 1, 1, &gy, &gm, &gd);
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(EncodeDate(gy, gm, gd) + 99, &y, &m, &d);
    EXPECT_EQ(Field("FName"), "张三-100天(辅助提醒)");
    EXPECT_EQ(Field("FCaption"), "100天(辅助提醒)\r\n早产");
    EXPECT_EQ(Field("BYear") + "-" + Field("BMonth") + "-" + Field("BDay"),
              std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
    EXPECT_TRUE(Dm().BtdNtyADOQuery.FieldByName("FGregorian").AsBoolean());
}

TEST_F(Reminders, PastMilestonesAreRefused) {
    // The full month falls on 2026-02-28. The 0.25 case is six hours into that day and is refused.
    // The hundred-day milestone from 1 January 2026 is 10 April (day 31 is 31 January, day 59 is
    // 28 February, day 90 is 31 March), which is long past on 1 June.
    const ReminderSource born = Source(true, 2026, 1, 31); // full month 2026-02-28
    // Midnight of the milestone day is still in time; any later moment is not.
    EXPECT_TRUE(AddMonthsReminder(Dm(), ui, DateValue(2026, 2, 28), 1, kFullMonthLabel, born));
    EXPECT_FALSE(
        AddMonthsReminder(Dm(), ui, DateValue(2026, 2, 28) + 0.25, 1, kFullMonthLabel, born));
    EXPECT_FALSE(AddHundredDayReminder(Dm(), ui, DateValue(2026, 6, 1), Source(true, 2026, 1, 1)));
    // Each refusal says one message, in call order; the first log entry is a plain message and not
    // a question.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"添加满月(辅助提醒)失败：日期已过！",
                                                    "添加百日记录失败：日期已过！"}));
    EXPECT_EQ(ui.Log()[0].kind, RecordedDialog::Kind::Message);
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    // Only the one accepted reminder reached the table.
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 1);
}

TEST_F(Reminders, TheSameMilestoneTwiceIsToldNotAddedAgain) {
    // The same person and the same milestone give the same record name, so the second add of each
    // is refused with a message. The half-year reminder has a different name and is added, which
    // leaves three rows.
    const ReminderSource born = Source(true, 2026, 1, 31);
    const double now = DateValue(2026, 1, 31);
    ASSERT_TRUE(AddMonthsReminder(Dm(), ui, now, 1, kFullMonthLabel, born));
    EXPECT_FALSE(AddMonthsReminder(Dm(), ui, now, 1, kFullMonthLabel, born));
    ASSERT_TRUE(AddHundredDayReminder(Dm(), ui, now, born));
    EXPECT_FALSE(AddHundredDayReminder(Dm(), ui, now, born));
    // Another milestone of the same person is no duplicate.
    EXPECT_TRUE(AddMonthsReminder(Dm(), ui, now, 6, kHalfYearLabel, born));
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"“张三-满月(辅助提醒)”已经存在，没有再次添加。",
                                        "“张三-100天(辅助提醒)”已经存在，没有再次添加。"}));
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    EXPECT_EQ(Names(), (std::vector<std::string>{"张三-100天(辅助提醒)", "张三-半年(辅助提醒)",
                                                 "张三-满月(辅助提醒)"}));
}

TEST_F(Reminders, InvalidBirthDateIsToldNotStored) {
    // 2021 has no leap month 4, so no milestone exists. The message names the label passed in, and
    // no row is added.
    EXPECT_FALSE(AddMonthsReminder(Dm(), ui, DateValue(2020, 1, 1), 6, kHalfYearLabel,
                                   Source(false, 2021, -4, 1)));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"添加半年(辅助提醒)失败：生日日期无效！"});
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 0);
}

TEST_F(Reminders, ExpiredAuxiliaryRemindersAreThoseBeforeToday) {
    // "Now" is noon of 20 May. Kept are 甲 (19 May), 丙 (last year) and 戊, whose lunar date is
    // yesterday's. Left out are 乙 and 己, dated today, and 丁: it is dated before today, but its
    // name lacks the reminder marker the kept names share.
    const double today = DateValue(2026, 5, 20);
    std::int32_t y[4] = {}, t[4] = {}; // yesterday's and today's lunar dates
    // GDateToPDate fills year, month, day and a flag. The rows below turn a nonzero flag into a
    // negative month, the stored form of a leap month.
    GDateToPDate(2026, 5, 19, &y[0], &y[1], &y[2], &y[3]);
    GDateToPDate(2026, 5, 20, &t[0], &t[1], &t[2], &t[3]);
    auto add = [&](const std::string& name, bool gregorian, int y, int m, int d) {
        store::TPersonInfoRecord r = test::Person(name, y, m, d, gregorian);
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
    };
    add("甲-满月(辅助提醒)", true, 2026, 5, 19);
    add("乙-满月(辅助提醒)", true, 2026, 5, 20);
    add("丙-100天(辅助提醒)", true, 2025, 12, 31);
    add("丁", true, 2026, 5, 1);                           // no reminder
    add("戊辅助", false, y[0], y[3] ? -y[1] : y[1], y[2]); // lunar, named so by the user
    add("己-半年(辅助提醒)", false, t[0], t[3] ? -t[1] : t[1], t[2]);
    QueryExpiredAuxiliary(Dm(), today + 0.5);
    std::vector<std::string> expected = {"丙-100天(辅助提醒)", "戊辅助", "甲-满月(辅助提醒)"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

} // namespace
} // namespace tessaly
