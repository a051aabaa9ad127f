// The calendar's birthday marks read from a database file on a connection of their own.
#include "CalendarMarks.h"
#include "StoreFixture.h"
#include "platform/FileLock.h"

#include <memory>

namespace tessaly::store {
namespace {

class CalendarMarksTest : public test::StoreFixture {
protected:
    // An encrypted database with the given rows of (FGregorian, BMonth, BDay) written as SQL
    // literals, so that rows a foreign file may hold (texts, nulls) can be written too.
    void MakeDatabase(const std::vector<std::string>& rows) {
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey("geheim"), ""));
        SqlDatabase& db = Dm().TotalADOConnection.Database();
        db.Exec("BEGIN");
        for (const std::string& r : rows)
            db.Exec("INSERT INTO BirthDay(FName,FGregorian,BMonth,BDay) VALUES('某人'," + r + ")");
        db.Exec("COMMIT");
        Dm().TotalADOConnection.Close();
    }
    DatabaseOpenParams File() const { return settings->GetConnectionParams("geheim"); }
};

TEST_F(CalendarMarksTest, MarksGregorianAndLunarRowsOfTheYear) {
    MakeDatabase(
        {"1,3,12", "0,1,1", "0,-6,1", "1,13,1", "0,-2,1", "1,2,29", "1,'x',5", "0,'abc','y'"});
    const auto marks = MarkBirthdayDays(2025, File(), {});
    ASSERT_TRUE(marks);
    // 3-12 Gregorian, 2-29 on the 28th of the common year, lunar new year on 1-29, leap month 6
    // on 7-25; 2025 has no leap month 2, so leap 2-1 falls on regular 2-1, also 2-28; month 13
    // and the unreadable rows mark nothing.
    datectl::DayMarks expected;
    for (auto [m, d] : {std::pair{3, 12}, {2, 28}, {1, 29}, {7, 25}})
        expected.Mark(m, d);
    EXPECT_EQ(*marks, expected);

    const auto leapYear2023 = MarkBirthdayDays(2023, File(), {});
    ASSERT_TRUE(leapYear2023);
    EXPECT_TRUE(leapYear2023->Marked(3, 22)); // the first day of leap month 2 of 2023
}

TEST_F(CalendarMarksTest, HoldsTheFileOnlyWhileComputing) {
    std::vector<std::string> rows(300, "1,4,5");
    MakeDatabase(rows);
    std::unique_ptr<platform::FileLock> lock;
    std::vector<platform::FileLock::Outcome> during;
    MarksCallbacks callbacks;
    callbacks.progressInterval = std::chrono::milliseconds(0);
    callbacks.progress = [&](const datectl::DayMarks&) {
        if (during.empty()) during.push_back(platform::FileLock::TakeExclusive(DbPath(), lock));
    };
    ASSERT_TRUE(MarkBirthdayDays(2025, File(), callbacks));
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0], platform::FileLock::Outcome::InUse);
    EXPECT_EQ(platform::FileLock::TakeExclusive(DbPath(), lock),
              platform::FileLock::Outcome::Taken);
}

TEST_F(CalendarMarksTest, ReportsPartialMarksAndStopsWhenAsked) {
    MakeDatabase({"1,1,1", "1,1,2", "1,1,3", "1,1,4"});
    std::vector<int> counts;
    MarksCallbacks callbacks;
    callbacks.progressInterval = std::chrono::milliseconds(0);
    callbacks.progress = [&](const datectl::DayMarks& m) { counts.push_back(m.Count()); };
    const auto whole = MarkBirthdayDays(2025, File(), callbacks);
    ASSERT_TRUE(whole);
    // One report per row at a zero interval, each with the rows read so far.
    ASSERT_GE(counts.size(), 4u);
    EXPECT_EQ(counts.front(), 1);
    EXPECT_EQ(counts.back(), whole->Count());

    int asked = 0;
    callbacks.progress = nullptr;
    callbacks.stop = [&] { return ++asked == 2; };
    EXPECT_FALSE(MarkBirthdayDays(2025, File(), callbacks));
    EXPECT_EQ(asked, 2);
}

TEST_F(CalendarMarksTest, UnreadableFileThrows) {
    MakeDatabase({"1,1,1"});
    EXPECT_THROW(MarkBirthdayDays(2025, settings->GetConnectionParams("falsch"), {}), SqlError);
    EXPECT_THROW(MarkBirthdayDays(2025, {sandbox.dataHome() + "/nirgends.Dat", ""}, {}), SqlError);
}

} // namespace
} // namespace tessaly::store
