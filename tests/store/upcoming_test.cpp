// The upcoming birthdays on a real table: Gregorian windows inside a year, across New Year and
// over 29 February, lunar windows with leap months and of a whole lunar year, and the search
// text. The statement selects rows by their keys and the rows beside it that the keys cannot
// place; each is then placed on its real next birthday (NextBirthday).
#include "FieldValue.h"
#include "NextBirthday.h"
#include "StoreFixture.h"
#include "UpcomingQuery.h"
#include "lunacore.h"

#include <algorithm>
#include <cstring>

namespace tessaly::test {
namespace {

struct Row {
    const char* name;
    int month, day;
    bool gregorian;
    const char* caption = "";
};

const Row kRows[] = {
    {"G0309", 3, 9, true},     {"G0310", 3, 10, true},  {"G0315", 3, 15, true},
    {"G0316", 3, 16, true},    {"G1227", 12, 27, true}, {"G1230", 12, 30, true},
    {"G0102", 1, 2, true},     {"G0105", 1, 5, true},   {"G0226", 2, 26, true},
    {"G0227", 2, 27, true},    {"G0229", 2, 29, true},  {"G0301", 3, 1, true},
    {"L0218", 2, 18, false},   {"L0220", 2, 20, false}, {"L0224", 2, 24, false},
    {"L-0220", -2, 20, false}, {"L0405", 4, 5, false},  {"L-0405", -4, 5, false},
    {"L0415", 4, 15, false},   {"L0707", 7, 7, false},  {"O'Brien", 8, 8, true, "100% sure"},
};

class UpcomingTest : public StoreFixture {
protected:
    UpcomingTest() {
        MakeDatabaseFile(DbPath(), 4);
        EXPECT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (const Row& r : kRows) {
            store::TPersonInfoRecord record;
            record.FName = r.name;
            record.BYear = "1990";
            record.BMonth = std::to_string(r.month);
            record.BDay = std::to_string(r.day);
            record.FGregorian = r.gregorian;
            record.FCaption = r.caption;
            EXPECT_TRUE(Dm().InsertPersonRecord(record));
        }
    }

    // The names the list shows for a window of `days` from the given date, sorted.
    std::vector<std::string> Upcoming(int y, int m, int d, int days,
                                      const std::string& search = "") {
        int ly = 0, lm = 0, ld = 0, leap = 0;
        EXPECT_EQ(GDateToPDate(y, m, d, &ly, &lm, &ld, &leap), 1);
        const double start = static_cast<double>(EncodeDate(y, m, d)) + 0.5; // at noon
        store::Query& q = Dm().BtdNtyADOQuery;
        Dm().GetGSCLNBirthdayQuery(q, ly, start, lm, ld, leap, days, search, "");
        std::vector<std::string> names;
        for (q.First(); !q.Eof(); q.Next()) {
            const std::string name = q.FieldByName("FName").AsString();
            if (name != "旧人") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(UpcomingTest, WindowInsideOneYear) {
    // 2012-03-10 is lunar 2-18; five days on is lunar 2-23. Lunar 2012 has no leap month 2: the
    // leap 2-20 birthday falls on regular 2-20.
    EXPECT_EQ(Upcoming(2012, 3, 10, 5), (Names{"G0310", "G0315", "L-0220", "L0218", "L0220"}));
}

TEST_F(UpcomingTest, WindowAcrossNewYear) {
    EXPECT_EQ(Upcoming(2012, 12, 28, 7), (Names{"G0102", "G1230"}));
}

struct LeapDayCase {
    int y, m, d, days;
    bool twentyNinth, firstOfMarch;
};

// A 29 February birthday falls on 29 February in a leap year and on 28 February in a common one.
TEST_F(UpcomingTest, TwentyNinthOfFebruary) {
    const LeapDayCase cases[] = {
        {2013, 2, 26, 5, true, true},   // a common year: on the 28th
        {2013, 2, 20, 7, false, false}, // ends on the 27th
        {2013, 3, 1, 5, false, true},   // the 28th is past
        {2012, 2, 26, 5, true, true},   // a leap year
        {2012, 2, 29, 0, true, false},  // the day itself
        {2011, 12, 30, 70, true, true}, // starts in a common year, reaches 2012-02-29
        {2012, 12, 30, 70, true, true}, // starts in a leap year, reaches 2013-03-10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        const Names names = Upcoming(c.y, c.m, c.d, c.days);
        EXPECT_EQ(std::count(names.begin(), names.end(), "G0229"), c.twentyNinth ? 1 : 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), "G0301"), c.firstOfMarch ? 1 : 0);
    }
}

TEST_F(UpcomingTest, LeapMonthBirthdayFallsInTheRegularMonthOfAYearWithoutIt) {
    // 2020 has a leap fourth month: 2020-05-25 is leap 4-3, 2020-04-26 is regular 4-4.
    EXPECT_EQ(Upcoming(2020, 5, 25, 5), (Names{"L-0405"}));
    EXPECT_EQ(Upcoming(2020, 4, 26, 5), (Names{"L0405"}));
    // 2021 has none: from regular 4-3 both birthdays fall on regular 4-5.
    std::int32_t y = 0, m = 0, d = 0;
    ASSERT_EQ(PDateToGDate(2021, 4, 3, 0, &y, &m, &d), 1);
    EXPECT_EQ(Upcoming(y, m, d, 5), (Names{"L-0405", "L0405"}));
}

// 2013-03-01 (lunar 1-20) plus 360 days ends on 2014-02-24 (lunar 1-25): the Gregorian window
// wraps around New Year, the lunar one covers a whole lunar year, so every lunar row counts.
TEST_F(UpcomingTest, WholeLunarYearMatchesEveryLunarRow) {
    const Names names = Upcoming(2013, 3, 1, 360);
    for (const Row& r : kRows) {
        if (!r.gregorian) {
            EXPECT_EQ(std::count(names.begin(), names.end(), r.name), 1) << r.name;
        }
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "G0226"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "G0301"), 1);
}

// From leap 4-20 of 2020 (2020-06-11) to regular 4-10 of 2021 (2021-05-21) is less than a lunar
// year: regular 4-15 lies outside, although both ends are in a fourth month. Lunar 2021 has no
// leap month 4, so the leap 4-5 birthday falls on regular 4-5, inside.
TEST_F(UpcomingTest, FromALeapMonthToTheSameRegularMonthIsNoWholeYear) {
    const Names names = Upcoming(2020, 6, 11, 344);
    for (const char* inside : {"L0405", "L0707", "L0218", "L-0405"})
        EXPECT_EQ(std::count(names.begin(), names.end(), inside), 1) << inside;
    for (const char* outside : {"L0415"})
        EXPECT_EQ(std::count(names.begin(), names.end(), outside), 0) << outside;
}

TEST_F(UpcomingTest, WholeGregorianYearListsEveryRowAndOnlySearchFilters) {
    EXPECT_EQ(Upcoming(2011, 2, 28, 365).size(), std::size(kRows));
    EXPECT_EQ(Upcoming(2011, 2, 28, 365, "O'B"), (Names{"O'Brien"}));
    EXPECT_EQ(Upcoming(2011, 2, 28, 365, "100% s"), (Names{"O'Brien"}));
    EXPECT_EQ(Upcoming(2011, 2, 28, 365, "'); drop table BirthDay; --"), Names{});
    EXPECT_EQ(Upcoming(2011, 2, 28, 365).size(), std::size(kRows));
}

TEST_F(UpcomingTest, SearchNarrowsTheDateWindow) {
    EXPECT_EQ(Upcoming(2012, 3, 10, 5, "G03"), (Names{"G0310", "G0315"}));
}

// Every kind of row the table may hold, the odd ones included: each calendar flag a file may
// carry (older files wrote -1 for yes), months beyond -12..12, days beyond 1..31.
class UpcomingIndexTest : public StoreFixture {
protected:
    UpcomingIndexTest() {
        MakeDatabaseFile(DbPath(), 4);
        EXPECT_TRUE(Dm().LoadDB(store::DatabaseKey(""), "", store::TDM1::ListLoad::Skip));
        store::SqlDatabase& db = Dm().TotalADOConnection.Database();
        db.Exec("BEGIN");
        store::SqlStatement insert = db.Prepare(
            "insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian) values('x',1990,?,?,?)");
        for (const std::int64_t gregorian : {1, -1, 0})
            for (std::int64_t month = -13; month <= 13; ++month)
                for (std::int64_t day = -1; day <= 72; day += day < 36 ? 1 : 35) {
                    insert.Bind(1, month);
                    insert.Bind(2, day);
                    insert.Bind(3, gregorian);
                    insert.Step();
                    insert.Reset();
                }
        db.Exec("COMMIT");
    }

    // The IIDs of the rows the statement selects whose real birthday falls in the window.
    std::vector<std::int64_t> Iids(std::string sql, const std::string& search, std::int64_t day,
                                   int days) {
        sql.replace(0, sql.find("FROM "), "SELECT IID,FGregorian,BMonth,BDay,BYear ");
        store::SqlStatement rows = Dm().TotalADOConnection.Database().Prepare(sql);
        if (!search.empty()) rows.Bind(1, "%" + search + "%");
        store::UpcomingWindow window(day, days);
        std::vector<std::int64_t> iids;
        while (rows.Step()) {
            const auto integer = [&](int c) {
                return static_cast<int>(store::ValueAsInteger(rows.Column(c)));
            };
            if (window.Place(integer(1) != 0, integer(2), integer(3), integer(4)))
                iids.push_back(std::get<std::int64_t>(rows.Column(0)));
        }
        return iids;
    }
};

// The statement takes its candidate rows from the key index and then tests them with the date
// condition it always had, beside which stand the rows the keys cannot place. Without the
// candidates it reads every row; the rows whose real birthday falls in the window, and their
// order, must be the same either way.
TEST_F(UpcomingIndexTest, CandidatesFromTheIndexChangeNoBirthdayFound) {
    constexpr char kCandidates[] = "IID IN (SELECT IID FROM BirthDay WHERE ";
    int compared = 0, found = 0;
    for (std::int64_t day = EncodeDate(2019, 12, 1); day <= EncodeDate(2025, 12, 31); day += 4) {
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(day, &y, &m, &d);
        int ly = 0, lm = 0, ld = 0, leap = 0;
        ASSERT_EQ(GDateToPDate(y, m, d, &ly, &lm, &ld, &leap), 1);
        for (const int days : {0, 1, 6, 30, 75, 200, 350, 364, 366}) {
            const std::string search = days == 75 ? "x" : "";
            const std::string sql =
                store::BuildUpcomingStatement(ly, static_cast<double>(day) + 0.25, lm, ld, leap,
                                              days, search, "")
                    .sql;
            const std::size_t from = sql.find(kCandidates);
            if (from == std::string::npos) continue; // a whole year: nothing to narrow down
            // The candidates end at their closing parenthesis, where the date condition is joined.
            std::size_t to = from + std::strlen(kCandidates);
            for (int depth = 1; depth > 0; ++to)
                depth += sql[to] == '(' ? 1 : sql[to] == ')' ? -1 : 0;
            ASSERT_EQ(sql.compare(to, 5, " AND "), 0) << sql;
            const std::string everyRow = sql.substr(0, from) + sql.substr(to + 5);
            SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) +
                         " +" + std::to_string(days));
            const std::vector<std::int64_t> iids = Iids(sql, search, day, days);
            ASSERT_EQ(iids, Iids(everyRow, search, day, days)) << sql << "\n" << everyRow;
            found += static_cast<int>(iids.size());
            ++compared;
        }
    }
    EXPECT_GT(compared, 4000);
    EXPECT_GT(found, compared);
}

TEST_F(UpcomingTest, ReminderColumnsSelectTheSameRows) {
    int ly = 0, lm = 0, ld = 0, leap = 0;
    ASSERT_EQ(GDateToPDate(2024, 3, 10, &ly, &lm, &ld, &leap), 1);
    const double start = static_cast<double>(EncodeDate(2024, 3, 10));
    store::SqlDatabase& db = Dm().TotalADOConnection.Database();
    const auto read = [&](store::UpcomingColumns columns, std::vector<std::string>& names) {
        const store::UpcomingStatement s =
            store::BuildUpcomingStatement(ly, start, lm, ld, leap, 60, "0", "IID", columns);
        store::SqlStatement rows = db.Prepare(s.sql);
        for (std::size_t i = 0; i < s.parameters.size(); ++i)
            rows.Bind(static_cast<int>(i + 1), s.parameters[i]);
        names.clear();
        for (int c = 0; c < rows.ColumnCount(); ++c)
            names.push_back(rows.ColumnName(c));
        std::vector<std::int64_t> ids;
        while (rows.Step())
            ids.push_back(store::ValueAsInteger(rows.Column(0)));
        return ids;
    };
    std::vector<std::string> all, reminder;
    const auto ids = read(store::UpcomingColumns::All, all);
    EXPECT_EQ(read(store::UpcomingColumns::Reminder, reminder), ids);
    EXPECT_GT(ids.size(), 3u);
    EXPECT_GT(all.size(), reminder.size());
    EXPECT_EQ(reminder, (std::vector<std::string>{"IID", "FName", "BYear", "BMonth", "BDay",
                                                  "FGregorian", "FCaption", "TelNum1", "TelNum2"}));
}

TEST(UpcomingStatementTest, KeepsTheKeyArithmeticOfTheWindow) {
    int ly = 0, lm = 0, ld = 0, leap = 0;
    GDateToPDate(2012, 3, 10, &ly, &lm, &ld, &leap);
    const auto s = store::BuildUpcomingStatement(ly, static_cast<double>(EncodeDate(2012, 3, 10)),
                                                 lm, ld, leap, 5, "x", "FName");
    EXPECT_NE(s.sql.find("((ABS(BMonth)*70+BDay)>=220) AND ((ABS(BMonth)*70+BDay)<=225)"),
              std::string::npos);
    EXPECT_NE(s.sql.find("(((BMonth*70+BDay)>=158) AND ((BMonth*70+BDay)<=163))"),
              std::string::npos);
    EXPECT_TRUE(s.sql.starts_with("SELECT * FROM BirthDay  WHERE ("));
    EXPECT_TRUE(s.sql.ends_with(" AND (FName LIKE ?1 OR FCaption LIKE ?1) ORDER BY FName"));
    EXPECT_EQ(s.parameters, (std::vector<store::SqlValue>{std::string("%x%")}));
}

} // namespace
} // namespace tessaly::test
