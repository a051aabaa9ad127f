// The batch selection's ticks and delete over a real list query: only rows the list shows are
// ticked, the list keeps its order and current row, and a refused statement is never taken for
// done.
#include <gtest/gtest.h>

#include <algorithm>

#include "BatchSelection.h"
#include "FieldValue.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

// Five rows, two of them reminders whose names contain 辅助, so a filtered list can show fewer rows
// than the table holds.
class Batch : public test::StoreFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (const char* name : {"甲", "乙", "丙", "丁-满月(辅助提醒)", "戊-100天(辅助提醒)"}) {
            store::TPersonInfoRecord r;
            r.FName = name;
            r.BYear = "2020";
            r.BMonth = "1";
            r.BDay = "1";
            ASSERT_TRUE(Dm().InsertPersonRecord(r));
        }
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        // The list is sorted by name in descending order, so a kept order cannot come from the
        // insertion order.
        Dm().BtdNtyADOQuery.SetSort("FName DESC");
    }
    // Replaces the list's SQL so that it shows only the two reminder rows.
    void ShowOnlyReminders() {
        store::Query& list = Dm().BtdNtyADOQuery;
        list.Close();
        list.SetSQL("SELECT * FROM BirthDay WHERE FName LIKE '%辅助%'");
        list.Open();
    }
    // Reads the table directly, not the list, and sorts the names so that comparisons do not
    // depend on row order.
    std::vector<std::string> NamesWhere(const std::string& where) {
        store::SqlDatabase& db = Dm().TotalADOConnection.Database();
        std::vector<std::string> names;
        store::SqlStatement s = db.Prepare("SELECT FName FROM BirthDay WHERE " + where);
        while (s.Step())
            names.push_back(store::ValueAsString(s.Column(0)));
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads the names in the list's own order, which the tests check is kept.
    std::vector<std::string> ListNames() {
        store::Query& list = Dm().BtdNtyADOQuery;
        std::vector<std::string> names;
        for (int r = 0; r < list.RecordCount(); ++r)
            names.push_back(store::ValueAsString(list.ValueAt(r, list.FindField("FName"))));
        return names;
    }
    std::string Current() { return Dm().BtdNtyADOQuery.FieldByName("FName").AsString(); }

    // The selection works on the fixture's store and reports through its dialog stub, whose
    // scripted answers the tests set.
    BatchSelection selection{Dm(), ui};
};

// The ticks are set straight in the table on all five rows, yet UntickAll must clear all of them,
// including the three the filtered list hides.
TEST_F(Batch, OpeningClearsTicksLeftByAnEarlierUse) {
    Dm().TotalADOConnection.Database().Exec("UPDATE BirthDay SET multiselcheck=1");
    ShowOnlyReminders();
    ASSERT_TRUE(selection.UntickAll());
    EXPECT_TRUE(NamesWhere("multiselcheck=1").empty());
}

// Only the two shown rows are ticked, and after the delete the filtered list is empty while the
// three other rows stay.
TEST_F(Batch, SelectAllTicksOnlyTheRowsShownAndDeleteRemovesThem) {
    ASSERT_TRUE(selection.UntickAll());
    ShowOnlyReminders();
    ASSERT_TRUE(selection.TickShown());
    EXPECT_EQ(NamesWhere("multiselcheck=1"),
              (std::vector<std::string>{"丁-满月(辅助提醒)", "戊-100天(辅助提醒)"}));
    ui.Answer(DialogButton::Yes);
    EXPECT_EQ(selection.DeleteTicked(), BatchSelection::DeleteOutcome::Deleted);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"记录删除后无法恢复，确认要删除吗?"});
    EXPECT_EQ(NamesWhere("1"), (std::vector<std::string>{"丙", "乙", "甲"}));
    EXPECT_TRUE(ListNames().empty());
}

// Toggle takes a row index of the list: rows 1 and 4 end ticked and row 3 is toggled back off, so
// rows 0, 2 and 3 are kept in their order.
TEST_F(Batch, ClickedRowsOnlyAreDeleted) {
    ASSERT_TRUE(selection.UntickAll());
    const std::vector<std::string> before = ListNames();
    ASSERT_TRUE(selection.Toggle(1));
    ASSERT_TRUE(selection.Toggle(3));
    ASSERT_TRUE(selection.Toggle(3)); // a second click unticks
    ASSERT_TRUE(selection.Toggle(4));
    ui.Answer(DialogButton::Yes);
    EXPECT_EQ(selection.DeleteTicked(), BatchSelection::DeleteOutcome::Deleted);
    std::vector<std::string> kept = {before[0], before[2], before[3]};
    EXPECT_EQ(ListNames(), kept);
}

// With one of five rows ticked, inverting gives four; the list's order and its current row must
// stay as they were.
TEST_F(Batch, InvertTwiceRestoresTicksAndKeepsOrderAndCurrentRow) {
    ASSERT_TRUE(selection.UntickAll());
    ASSERT_TRUE(selection.Toggle(2));
    Dm().BtdNtyADOQuery.MoveTo(3);
    const std::string current = Current();
    const std::vector<std::string> order = ListNames();
    const std::vector<std::string> ticked = NamesWhere("multiselcheck=1");

    ASSERT_TRUE(selection.InvertShown());
    EXPECT_EQ(NamesWhere("multiselcheck=1").size(), 4u);
    EXPECT_EQ(Current(), current);
    EXPECT_EQ(ListNames(), order);
    ASSERT_TRUE(selection.InvertShown());
    EXPECT_EQ(NamesWhere("multiselcheck=1"), ticked);
    ASSERT_TRUE(selection.TickShown());
    EXPECT_EQ(Current(), current);
    EXPECT_EQ(ListNames(), order);
}

// A No answer returns Declined and leaves the tick. Toggle then clears it, and a Yes with nothing
// ticked still returns Deleted while all five rows remain.
TEST_F(Batch, NoOrNothingTickedDeletesNothing) {
    ASSERT_TRUE(selection.UntickAll());
    ASSERT_TRUE(selection.Toggle(0));
    ui.Answer(DialogButton::No);
    EXPECT_EQ(selection.DeleteTicked(), BatchSelection::DeleteOutcome::Declined);
    EXPECT_EQ(NamesWhere("multiselcheck=1").size(), 1u);
    ASSERT_TRUE(selection.Toggle(0));
    ui.Answer(DialogButton::Yes);
    EXPECT_EQ(selection.DeleteTicked(), BatchSelection::DeleteOutcome::Deleted);
    EXPECT_EQ(NamesWhere("1").size(), 5u);
}

// A busy work query makes the delete return Failed with a message; the list must stay open with
// its controls enabled.
TEST_F(Batch, RefusedDeleteIsReportedAndNothingIsDeleted) {
    ASSERT_TRUE(selection.TickShown());
    Dm().TempADOQuery.Tag = store::kTempQueryBusy; // another use holds the work query
    ui.Answer(DialogButton::Yes);
    EXPECT_EQ(selection.DeleteTicked(), BatchSelection::DeleteOutcome::Failed);
    EXPECT_EQ(ui.Texts().back(), "Share DB Control没有解锁！");
    EXPECT_EQ(NamesWhere("1").size(), 5u);
    EXPECT_TRUE(Dm().BtdNtyADOQuery.Active());
    EXPECT_FALSE(Dm().BtdNtyADOQuery.ControlsDisabled());
}

} // namespace
} // namespace tessaly
