// The list's modes over a real database with a fixed clock: when the recent list is read again
// and when a keystroke only filters the rows read already, the search's statement for keywords
// with wildcards, the whole list, and what the user is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FieldValue.h"
#include "FileChangeWatch.h"
#include "ListMode.h"
#include "SqlCipher.h"
#include "StoreFixture.h"
#include "lunacore.h"

namespace tessaly {
namespace {

using test::Person;

// Every moment falls in 2026, at 9 o'clock on the given day.
double At(int month, int day) {
    return static_cast<double>(EncodeDate(2026, month, day)) + 0.375; // 9 o'clock
}

class ListModeTest : public test::StoreFixture {
protected:
    // The names the list shows, sorted (the order is the statements' business).
    std::vector<std::string> Names() {
        store::Query& list = Dm().BtdNtyADOQuery;
        std::vector<std::string> names;
        const int column = list.FindField("FName");
        for (int r = 0; r < list.RecordCount(); ++r)
            names.push_back(store::ValueAsString(list.ValueAt(r, column)));
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every person is a Gregorian 1990 birthday. The note is searched by keywords too: "老" and
    // "老%" find 乙 and 戊 by their notes.
    void Add(const char* name, int month, int day, const char* note = "") {
        store::TPersonInfoRecord r = Person(name, 1990, month, day, true, note);
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
    }
};

TEST_F(ListModeTest, RecentSearchAndWholeListTransitions) {
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    Add("甲", 3, 11);
    Add("乙", 3, 12, "老同学");
    Add("丙", 9, 1);
    double now = At(3, 10);
    // The clock reads `now` on each call, so setting it before a step moves the list's day.
    ListMode mode(Dm(), ui, [&] { return now; });

    const std::string nobody = "最近没有人过生日！";
    // Rows added in a step's before action show whether a step read the table again. 丁, added on
    // the same day without reread, is missing until the day changes. 己 appears only because a
    // wildcard search ran before. 庚 appears when the mode returns to recent. 丙 (1 September) is
    // never recent. On 1 June nobody is.
    const struct {
        const char* what;
        std::function<void()> before;
        double day;
        bool recent;
        std::string keyword;
        bool reread, quiet;
        std::vector<std::string> names;
        std::string said; // empty: nothing
    } steps[] = {
        {"recent list read", [] {}, At(3, 10), true, "", true, false, {"乙", "甲"}, ""},
        {"same day without reread only filters",
         [&] { Add("丁", 3, 13); },
         At(3, 10),
         true,
         "",
         false,
         false,
         {"乙", "甲"},
         ""},
        {"a keyword narrows the rows read", [] {}, At(3, 10), true, "乙", false, false, {"乙"}, ""},
        {"a new day reads again", [] {}, At(3, 11), true, "", false, false, {"丁", "乙", "甲"}, ""},
        {"wildcards leave it to the statement",
         [&] { Add("戊", 3, 14, "老友"); },
         At(3, 11),
         true,
         "老%",
         false,
         false,
         {"戊", "乙"},
         ""},
        {"after a statement search the next keystroke reads again",
         [&] { Add("己", 3, 12); },
         At(3, 11),
         true,
         "",
         false,
         false,
         {"丁", "乙", "己", "甲", "戊"},
         ""},
        {"nobody found is said", [] {}, At(3, 11), true, "丙", false, false, {}, nobody},
        {"a quiet refresh says nothing", [] {}, At(3, 11), true, "丙", false, true, {}, ""},
        {"whole list",
         [] {},
         At(3, 11),
         false,
         "",
         false,
         false,
         {"丁", "丙", "乙", "己", "甲", "戊"},
         ""},
        {"whole list searched", [] {}, At(3, 11), false, "老", false, false, {"乙", "戊"}, ""},
        {"back to recent reads again",
         [&] { Add("庚", 3, 13); },
         At(3, 11),
         true,
         "",
         false,
         false,
         {"丁", "乙", "己", "庚", "甲", "戊"},
         ""},
        {"an empty recent list is said", [] {}, At(6, 1), true, "", false, false, {}, nobody},
    };
    // Each step runs its before action, sets the clock and clears the texts, then requeries. The
    // callback must run exactly once, and the number of texts counted at that moment must be zero.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.before();
        now = s.day;
        ui.Clear();
        int shown = 0;
        std::size_t saidBeforeShown = 0;
        mode.Requery({s.keyword, s.recent, s.reread, s.quiet, 5, ""}, [&] {
            ++shown;
            saidBeforeShown = ui.Texts().size();
        });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(saidBeforeShown, 0u); // the rows are shown before anything is said of them
        std::vector<std::string> expected = s.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(), expected);
        EXPECT_EQ(ui.Texts(),
                  s.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{s.said});
    }
}

TEST_F(ListModeTest, AListThatCannotBeReadIsSaidAndStillShown) {
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    ListMode mode(Dm(), ui, [] { return At(3, 10); });
    // Dropping the table makes every read fail. In both modes the list is still shown once, and
    // exactly one message starts with the failure prefix followed by "\r". rfind(..., 0) == 0 is a
    // prefix test.
    Dm().TotalADOConnection.Database().Exec("DROP TABLE BirthDay");
    for (const bool recent : {true, false}) {
        SCOPED_TRACE(recent ? "recent" : "whole");
        ui.Clear();
        int shown = 0;
        mode.Requery({"", recent, true, false, 5, ""}, [&] { ++shown; });
        EXPECT_EQ(shown, 1);
        ASSERT_EQ(ui.Texts().size(), 1u);
        EXPECT_EQ(ui.Texts()[0].rfind("读取生日列表失败：\r", 0), 0u) << ui.Texts()[0];
    }
}

// Another program's writes through a connection of its own, as the window's watch sees them.
TEST_F(ListModeTest, ChangesOfAnotherProgramAreSeenOnceTheListCanBeRefilled) {
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    // A second connection to the same file writes the way another program would, so the watch sees
    // changes it did not make itself.
    store::SqlDatabase other;
    other.Open(DbPath(), "");
    int added = 0;
    const auto write = [&] {
        other.Exec("INSERT INTO BirthDay(FName,BYear,BMonth,BDay,FGregorian) VALUES('外" +
                   std::to_string(++added) + "',1990,1,1,1)");
    };
    FileChangeWatch watch;
    const struct {
        const char* what;
        bool writes, refillable, refill, pending;
    } looks[] = {
        {"the first look learns the version", true, true, false, false},
        {"nothing changed", false, true, false, false},
        {"another program wrote", true, true, true, false},
        {"a write during an edit waits", true, false, false, true},
        {"and is refilled once the edit ended", false, true, true, false},
        {"once only", false, true, false, false},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.what);
        if (l.writes) write();
        EXPECT_EQ(watch.Look(Dm().TotalADOConnection, l.refillable), l.refill);
        EXPECT_EQ(watch.Pending(), l.pending);
    }
    // After the connection closes, a fresh write is not reported.
    write();
    Dm().TotalADOConnection.Close();
    EXPECT_FALSE(watch.Look(Dm().TotalADOConnection, true)); // a closed file is not looked at
}

TEST_F(ListModeTest, ARefillKeepsTheCurrentRecordOrItsNeighbour) {
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    for (const char* name : {"甲", "乙", "丙"})
        Add(name, 9, 1);
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    ListMode mode(Dm(), ui, [] { return At(3, 10); });
    store::Query& list = Dm().BtdNtyADOQuery;
    const auto current = [&] { return list.FieldByName("FName").AsString(); };
    // The whole list is read in insert order, so row 1 is 乙. The direct insert and deletes bypass
    // the list. The quiet requeries say nothing, which the last check confirms.
    mode.Requery({"", false, true, false, 5, ""}, [] {});
    list.MoveTo(1);
    ASSERT_EQ(current(), "乙");
    store::SqlDatabase& db = Dm().TotalADOConnection.Database();
    db.Exec("INSERT INTO BirthDay(FName,BYear,BMonth,BDay,FGregorian) VALUES('丁',1990,9,1,1)");
    mode.RequeryKeepingRow({"", false, true, true, 5, ""}, [] {});
    EXPECT_EQ(list.RecordCount(), 4);
    EXPECT_EQ(current(), "乙");
    db.Exec("DELETE FROM BirthDay WHERE FName='乙'");
    mode.RequeryKeepingRow({"", false, true, true, 5, ""}, [] {});
    // After 乙 is deleted, the rows are 甲, 丙, 丁. The current record moves to the next row, 丙.
    EXPECT_EQ(current(), "丙"); // the next row took its place
    list.Last();
    db.Exec("DELETE FROM BirthDay WHERE FName='丁'");
    mode.RequeryKeepingRow({"", false, true, true, 5, ""}, [] {});
    // Last() selects 丁. Deleting it leaves 丙 as the new last row, and the current record stays on
    // it.
    EXPECT_EQ(current(), "丙"); // the last row gone: the new last one
    EXPECT_TRUE(ui.Texts().empty());
}

} // namespace
} // namespace tessaly
