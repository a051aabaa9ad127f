// The picker's typing state machine, stepping and texts, driven by key sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatePickerModel.h"
#include "ScriptedDialogs.h"
#include "lunacore.h"

using namespace tessaly::datectl;

namespace {

std::int64_t Day(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

std::string Ymd(std::int64_t day) {
    const YMD g = DecodeDay(day);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", g.year, g.month, g.day);
    return buffer;
}

// One key a character: digits type, < and > move left and right, . cycles, + and - step,
// E is Esc, I Insert, X Delete, C commits (as focus loss does).
void Press(DatePickerModel& model, const std::string& keys) {
    for (char key : keys) {
        if (key >= '0' && key <= '9')
            model.TypeDigit(key - '0');
        else if (key == '<')
            model.PreviousField();
        else if (key == '>')
            model.NextField();
        else if (key == '.')
            model.CycleField();
        else if (key == '+')
            model.Step(1);
        else if (key == '-')
            model.Step(-1);
        else if (key == 'E')
            model.CancelTyping();
        else if (key == 'I')
            model.InsertKey();
        else if (key == 'X')
            model.DeleteKey();
        else if (key == 'C')
            model.Commit();
        else
            FAIL() << "unknown key " << key;
    }
}

struct Picker {
    tessaly::ScriptedDialogs dialogs;
    DatePickerModel model{dialogs, [] { return Day(2024, 6, 15); }};
    int changes = 0;
    Picker(std::int64_t start, TShowMode mode) {
        model.SetDate(start);
        model.SetShowMode(mode);
        model.OnChange = [this] { ++changes; };
    }
};

TEST(DatePickerModel, KeySequences) {
    const struct {
        int y, m, d;
        TShowMode mode;
        const char* keys;
        const char* date; // expected Gregorian date afterwards
        const char* text; // expected display text (dfLong, blank-padded)
        int field;
        bool error; // "输入日期错误!" shown
    } cases[] = {
        // Years: two digits are completed to 19xx or 20xx, four digits stand, a fifth starts over.
        {2024, 6, 15, smGregorian, "95>", "1995-06-15", "1995年 6月15日", 2, false},
        {2024, 6, 15, smGregorian, "30>", "2030-06-15", "2030年 6月15日", 2, false},
        {2024, 6, 15, smGregorian, "31>", "1931-06-15", "1931年 6月15日", 2, false},
        {2024, 6, 15, smGregorian, "0>", "2000-06-15", "2000年 6月15日", 2, false},
        {2024, 6, 15, smGregorian, "1987>", "1987-06-15", "1987年 6月15日", 2, false},
        {2024, 6, 15, smGregorian, "198719>", "2019-06-15", "2019年 6月15日", 2, false},
        {2024, 6, 15, smGregorian, "150>", "0150-06-15", " 150年 6月15日", 2, false},
        {2024, 2, 29, smGregorian, "23>", "2023-02-28", "2023年 2月28日", 2, false},
        // Months: 1x and 0x build two digits only with 0-2.
        {2024, 6, 15, smGregorian, ">15>", "2024-05-15", "2024年 5月15日", 3, false},
        {2024, 6, 15, smGregorian, ">12>", "2024-12-15", "2024年12月15日", 3, false},
        {2024, 6, 15, smGregorian, ">0>", "2024-01-15", "2024年 1月15日", 3, false},
        {2024, 6, 15, smGregorian, ">00>", "2024-01-15", "2024年 1月15日", 3, false},
        {2024, 6, 15, smGregorian, ">9<", "2024-09-15", "2024年 9月15日", 1, false},
        {2024, 3, 31, smGregorian, ">2>", "2024-02-29", "2024年 2月29日", 3, false},
        // Days: 0-2 take a second digit, 3 only 0 or 1.
        {2024, 6, 15, smGregorian, ">>35C", "2024-06-05", "2024年 6月 5日", 3, false},
        {2024, 6, 15, smGregorian, ">>28C", "2024-06-28", "2024年 6月28日", 3, false},
        // A typed day the month lacks is refused, in the Gregorian calendar too.
        {2024, 4, 15, smGregorian, ">>31C", "2024-04-15", "2024年 4月15日", 3, true},
        {2024, 2, 29, smGregorian, "2023>>29C", "2023-02-28", "2023年 2月28日", 3, true},
        // A typed year or month holds the day at a shorter month's end; a longer month typed
        // next gives it back.
        {2024, 1, 31, smGregorian, ">2><3>", "2024-03-31", "2024年 3月31日", 3, false},
        {2024, 6, 15, smGregorian, ">>0C", "2024-06-01", "2024年 6月 1日", 3, false},
        {2024, 6, 15, smGregorian, ">>.", "2024-06-15", "2024年 6月15日", 1, false},
        // Esc drops the typed digits.
        {2024, 6, 15, smGregorian, "19E>", "2024-06-15", "2024年 6月15日", 2, false},
        // Lunar typing: a day the month lacks is refused with the message.
        {2023, 3, 1, smLunar, ">>29C", "2023-03-20", "2023年 2月29日", 3, false},
        {2023, 3, 1, smLunar, ">>30C", "2023-03-21", "2023年 2月30日", 3, false},
        {2023, 3, 22, smLunar, ">>30C", "2023-03-22", "2023年 2闰 1日", 3, true},
        {2023, 3, 1, smLunar, ">>31C", "2023-03-01", "2023年 2月10日", 3, true},
        {2023, 3, 1, smLunar, "1899>", "2023-03-01", "2023年 2月10日", 2, true},
        // From 十月三十: the tenth month of 1950 has 29 days, its eleventh 30.
        {2024, 11, 30, smLunar, "1950>", "1950-12-08", "1950年10月29日", 2, false},
        {2024, 11, 30, smLunar, "1950>11>", "1951-01-07", "1950年11月30日", 3, false},
        {2024, 11, 30, smLunar, "1950>>30C", "1950-12-08", "1950年10月29日", 3, true},
        // A typed month is the regular month of that number.
        {2023, 3, 22, smLunar, ">2>", "2023-02-20", "2023年 2月 1日", 3, false},
        // Steps.
        {2024, 6, 15, smGregorian, "+", "2025-06-15", "2025年 6月15日", 1, false},
        {2024, 2, 29, smGregorian, "+", "2025-02-28", "2025年 2月28日", 1, false},
        {2024, 1, 31, smGregorian, ">+", "2024-02-29", "2024年 2月29日", 2, false},
        {2024, 12, 31, smGregorian, ">+", "2025-01-31", "2025年 1月31日", 2, false},
        {2024, 1, 15, smGregorian, ">-", "2023-12-15", "2023年12月15日", 2, false},
        {2024, 12, 31, smGregorian, ">>+", "2025-01-01", "2025年 1月 1日", 3, false},
        {100, 1, 1, smGregorian, "-", "0100-01-01", " 100年 1月 1日", 1, false},
        {100, 1, 5, smGregorian, ">-", "0100-01-05", " 100年 1月 5日", 2, false},
        {100, 1, 1, smGregorian, ">>-", "0100-01-01", " 100年 1月 1日", 3, false},
        {9999, 12, 5, smGregorian, ">+", "9999-12-05", "9999年12月 5日", 2, false},
        {9999, 12, 31, smGregorian, ">>+", "9999-12-31", "9999年12月31日", 3, false},
        {9999, 6, 1, smGregorian, "+", "9999-06-01", "9999年 6月 1日", 1, false},
        // Typing commits before a step: 1995 then a year up.
        {2024, 6, 15, smGregorian, "95+", "1996-06-15", "1996年 6月15日", 1, false},
        // Lunar month steps treat the leap month as a month of its own.
        {2023, 3, 21, smLunar, ">+", "2023-04-19", "2023年 2闰29日", 2, false},
        {2023, 4, 19, smLunar, ">+", "2023-05-18", "2023年 3月29日", 2, false},
        {2023, 4, 19, smLunar, ">-", "2023-03-20", "2023年 2月29日", 2, false},
        // A year without the leap month goes to the regular month of that number.
        {2023, 3, 22, smLunar, "+", "2024-03-10", "2024年 2月 1日", 1, false},
        {2023, 3, 22, smLunar, "-", "2022-03-03", "2022年 2月 1日", 1, false},
        // Day steps cross into and out of the leap month.
        {2023, 3, 21, smLunar, ">>+", "2023-03-22", "2023年 2闰 1日", 3, false},
        // The lunar range ends: neither steps nor typing leave it.
        {1900, 1, 31, smLunar, ">>-", "1900-01-31", "1900年 1月 1日", 3, false},
        {1900, 1, 15, smLunar, "5+>>-", "1900-01-15", "----年--月--日", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " from " + Ymd(Day(c.y, c.m, c.d)));
        Picker p(Day(c.y, c.m, c.d), c.mode);
        Press(p.model, c.keys);
        EXPECT_EQ(Ymd(p.model.Date()), c.date);
        EXPECT_EQ(p.model.Text(), c.text);
        EXPECT_EQ(p.model.CurrentField(), c.field);
        EXPECT_FALSE(p.model.Typing());
        EXPECT_EQ(p.dialogs.Texts(),
                  c.error ? std::vector<std::string>{"输入日期错误!"} : std::vector<std::string>{});
    }
}

TEST(DatePickerModel, TextWhileTypingShowsTheDigits) {
    Picker p(Day(2024, 6, 15), smGregorian);
    Press(p.model, "19");
    EXPECT_TRUE(p.model.Typing());
    EXPECT_EQ(p.model.Text(), "  19年 6月15日");
    EXPECT_EQ(p.changes, 0);
    Press(p.model, ">>3");
    EXPECT_EQ(p.model.Text(), "2019年 6月 3日");
    EXPECT_EQ(p.changes, 1);

    // A year whose month is shorter shows the day held at its end while it is typed.
    Picker lunar(Day(2024, 11, 30), smLunar);
    ASSERT_EQ(lunar.model.Text(), "2024年10月30日");
    Press(lunar.model, "1950");
    EXPECT_TRUE(lunar.model.Typing());
    EXPECT_EQ(lunar.model.Text(), "1950年10月29日");
    EXPECT_TRUE(lunar.dialogs.Texts().empty());
}

TEST(DatePickerModel, Formats) {
    const struct {
        int y, m, d;
        TShowMode mode;
        TDateDisplayFormat format;
        bool leadZero;
        bool null;
        const char* text;
    } cases[] = {
        {2023, 3, 22, smLunar, dfLong, false, false, "2023年 2闰 1日"},
        {2023, 3, 22, smLunar, dfLong, true, false, "2023年02闰01日"},
        {2023, 3, 22, smLunar, dfShort, false, false, "2023/ 2/ 1"},
        {2023, 3, 22, smGregorian, dfShort, true, false, "2023/03/22"},
        {305, 3, 2, smGregorian, dfLong, true, false, "0305年03月02日"},
        {2023, 3, 22, smGregorian, dfLong, false, true, "----年--月--日"},
        {2023, 3, 22, smGregorian, dfShort, false, true, "----/--/--"},
        {1850, 3, 22, smLunar, dfLong, false, false, "----年--月--日"},
        {2101, 1, 1, smLunar, dfShort, false, false, "----/--/--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Picker p(Day(c.y, c.m, c.d), c.mode);
        p.model.SetDateFormat(c.format);
        p.model.SetLeadZero(c.leadZero);
        if (c.null) p.model.SetIsNull(true);
        EXPECT_EQ(p.model.Text(), c.text);
    }
    Picker p(Day(2023, 3, 22), smGregorian);
    p.model.SetDateFormat(dfShort);
    p.model.SetDateSeparator('.');
    p.model.SetDateSpace('_');
    p.model.SetIsNull(true);
    EXPECT_EQ(p.model.Text(), "____.__.__");
}

TEST(DatePickerModel, HighlightSkipsLeadingBlanks) {
    // " 305年 6月 5日"
    const struct {
        const char* keys;
        int begin, end;
    } cases[] = {{"", 1, 4}, {">", 6, 7}, {">>", 9, 10}, {">>21", 8, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Picker p(Day(305, 6, 5), smGregorian);
        Press(p.model, c.keys);
        const TextRange range = p.model.HighlightRange();
        EXPECT_EQ(range.begin, c.begin);
        EXPECT_EQ(range.end, c.end);
    }
}

TEST(DatePickerModel, FieldUnderThePointer) {
    Picker p(Day(2024, 6, 5), smGregorian);
    // Ten pixels a character.
    const auto width = [](int n) { return n * 10; };
    const struct {
        int x;
        DateField field;
    } cases[] = {{0, fdYear},   {45, fdYear}, {50, fdYear}, {51, fdMonth},
                 {80, fdMonth}, {81, fdDay},  {500, fdDay}};
    for (const auto& c : cases)
        EXPECT_EQ(p.model.FieldAt(c.x, width), c.field) << c.x;
}

TEST(DatePickerModel, NullState) {
    Picker p(Day(2023, 3, 22), smGregorian);
    Press(p.model, "X");
    EXPECT_TRUE(p.model.IsNull());
    EXPECT_THROW(p.model.Date(), EReadDateError);
    try {
        p.model.Date();
    } catch (const EReadDateError& e) {
        EXPECT_STREQ(e.what(), "Can't Read Date Value while it is null");
    }
    EXPECT_EQ(p.changes, 1);
    // Steps do nothing while null; Insert brings today back.
    Press(p.model, "+->+");
    EXPECT_TRUE(p.model.IsNull());
    Press(p.model, "I");
    EXPECT_EQ(Ymd(p.model.Date()), "2024-06-15");
    EXPECT_EQ(p.changes, 2);
    // A digit on a null picker starts from today.
    Press(p.model, "X<<3>");
    EXPECT_EQ(Ymd(p.model.Date()), "2003-06-15");
    // Setting the date leaves the null state.
    p.model.SetIsNull(true);
    p.model.SetDate(Day(2020, 1, 2));
    EXPECT_FALSE(p.model.IsNull());
    EXPECT_EQ(Ymd(p.model.Date()), "2020-01-02");
}

TEST(DatePickerModel, CanSetNullAndReadOnly) {
    Picker p(Day(2023, 3, 22), smGregorian);
    p.model.SetCanSetNull(false);
    Press(p.model, "X");
    EXPECT_FALSE(p.model.IsNull());
    EXPECT_EQ(p.changes, 0);

    Picker q(Day(2023, 3, 22), smGregorian);
    q.model.SetIsNull(true);
    q.model.SetCanSetNull(false);
    EXPECT_FALSE(q.model.IsNull());

    Picker r(Day(2023, 3, 22), smGregorian);
    r.model.SetReadOnly(true);
    Press(r.model, "19>+X>>5-");
    EXPECT_EQ(Ymd(r.model.Date()), "2023-03-22");
    EXPECT_FALSE(r.model.IsNull());
    EXPECT_EQ(r.changes, 0);
}

TEST(DatePickerModel, ChangeEvents) {
    Picker p(Day(2023, 3, 22), smGregorian);
    p.model.SetDate(Day(2023, 3, 22));
    EXPECT_EQ(p.changes, 0);
    p.model.SetDate(Day(2023, 3, 23));
    EXPECT_EQ(p.changes, 1);
    Press(p.model, "2023>"); // the same year again
    EXPECT_EQ(p.changes, 1);
    p.model.SetDate(MaxDay + 10);
    EXPECT_EQ(Ymd(p.model.Date()), "9999-12-31");
    p.model.SetDate(MinDay - 10);
    EXPECT_EQ(Ymd(p.model.Date()), "0100-01-01");
}

TEST(DateRange, Limits) {
    EXPECT_EQ(MinDay, Day(100, 1, 1));
    EXPECT_EQ(MaxDay, Day(9999, 12, 31));
    EXPECT_EQ(WeekdayOf(Day(2023, 10, 1)), 0);
    EXPECT_EQ(WeekdayOf(Day(2023, 9, 30)), 6);
    EXPECT_EQ(WeekdayOf(Day(100, 1, 1)), 5); // a Friday
}

} // namespace
