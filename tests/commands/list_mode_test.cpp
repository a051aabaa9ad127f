// The list's modes over a real database with a fixed clock: when the recent list is read again
// and when a keystroke only filters the rows read already, the search's statement for keywords
// with wildcards, the whole list, and what the user is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FieldValue.h"
#include "ListMode.h"
#include "StoreFixture.h"
#include "lunacore.h"

namespace tessaly {
namespace {

using test::Person;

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
    void Add(const char* name, int month, int day, const char* note = "") {
        store::TPersonInfoRecord r = Person(name, 1990, month, day, true, note);
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
    }
};

TEST_F(ListModeTest, RecentSearchAndWholeListTransitions) {
    ASSERT_TRUE(Dm().LoadDB("", ""));
    Add("甲", 3, 11);
    Add("乙", 3, 12, "老同学");
    Add("丙", 9, 1);
    double now = At(3, 10);
    ListMode mode(Dm(), ui, [&] { return now; });

    const std::string nobody = "最近没有人过生日！";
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
        {"same day without reread only filters", [&] { Add("丁", 3, 13); }, At(3, 10), true, "",
         false, false, {"乙", "甲"}, ""},
        {"a keyword narrows the rows read", [] {}, At(3, 10), true, "乙", false, false, {"乙"}, ""},
        {"a new day reads again", [] {}, At(3, 11), true, "", false, false, {"丁", "乙", "甲"},
         ""},
        {"wildcards leave it to the statement", [&] { Add("戊", 3, 14, "老友"); }, At(3, 11),
         true, "老%", false, false, {"戊", "乙"}, ""},
        {"after a statement search the next keystroke reads again", [&] { Add("己", 3, 12); },
         At(3, 11), true, "", false, false, {"丁", "乙", "己", "甲", "戊"}, ""},
        {"nobody found is said", [] {}, At(3, 11), true, "丙", false, false, {}, nobody},
        {"a quiet refresh says nothing", [] {}, At(3, 11), true, "丙", false, true, {}, ""},
        {"whole list", [] {}, At(3, 11), false, "", false, false,
         {"丁", "丙", "乙", "己", "甲", "戊"}, ""},
        {"whole list searched", [] {}, At(3, 11), false, "老", false, false, {"乙", "戊"}, ""},
        {"back to recent reads again", [&] { Add("庚", 3, 13); }, At(3, 11), true, "", false,
         false, {"丁", "乙", "己", "庚", "甲", "戊"}, ""},
        {"an empty recent list is said", [] {}, At(6, 1), true, "", false, false, {}, nobody},
    };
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
        EXPECT_EQ(ui.Texts(), s.said.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{s.said});
    }
}

TEST_F(ListModeTest, AListThatCannotBeReadIsSaidAndStillShown) {
    ASSERT_TRUE(Dm().LoadDB("", ""));
    ListMode mode(Dm(), ui, [] { return At(3, 10); });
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

}  // namespace
}  // namespace tessaly
