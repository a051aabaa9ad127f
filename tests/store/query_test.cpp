// The dataset layer over a real file: fetching, client-side sorting, navigation, the edit states
// with their hooks, writing back, bookmarks and the notifications a grid model relies on.
#include "DataSource.h"
#include "Query.h"
#include "RowStore.h"
#include "Sandbox.h"
#include "Schema.h"

#include <gtest/gtest.h>

namespace tessaly::store {
namespace {

// Turns each grid notification into a short text such as "changed 0", so a test can compare the
// exact order of notifications with one vector.
struct RecordingObserver : DataSetObserver {
    std::vector<std::string> events;
    void DataSetReset() override { events.push_back("reset"); }
    void RowChanged(int row) override { events.push_back("changed " + std::to_string(row)); }
    void RowInserted(int row) override { events.push_back("inserted " + std::to_string(row)); }
    void RowRemoved(int row) override { events.push_back("removed " + std::to_string(row)); }
    void CurrentChanged(int row) override { events.push_back("current " + std::to_string(row)); }
};

// Each test gets a fresh file with three rows and a query already open on it, and any test may
// change that file freely.
class QueryTest : public ::testing::Test {
protected:
    QueryTest() {
        SqlDatabase db;
        db.Open(path, "", SqlDatabase::OpenMode::ReadWriteCreate);
        db.Exec(kCreateBirthDay);
        // The rows go in as 丙, 甲, 乙, so with no sort the query shows them in that order and 丙 gets
        // IID 1; the stored month -4 is the leap fourth month.
        db.Exec("insert into BirthDay(FName,BYear,BMonth,BDay,FGregorian) values"
                "('丙',1990,3,1,1),('甲',1980,-4,2,0),('乙',1980,12,30,1)");
        connection.Open(path, "");
        query.SetSQL("select * from BirthDay");
        query.Open();
    }

    // Reads the names in display order up to RecordCount, so rows hidden by a filter are left out;
    // std::get throws if an FName cell is not text.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int row = 0; row < query.RecordCount(); ++row)
            names.push_back(std::get<std::string>(query.ValueAt(row, query.FindField("FName"))));
        return names;
    }

    std::string Stored(const std::string& sql) {
        SqlDatabase db;
        db.Open(path, "");
        SqlStatement s = db.Prepare(sql);
        return s.Step() ? std::get<std::string>(s.Column(0)) : "<none>";
    }

    // The sandbox must be declared before path, whose initialiser calls sandbox.root().
    test::Sandbox sandbox;
    std::string path = sandbox.root() + "/q.dat";
    Connection connection;
    // The query keeps a pointer to the connection declared just above, so the connection must
    // outlive it.
    Query query{&connection};
};

TEST_F(QueryTest, SortsOnTheClientAndKeepsTheCurrentRecord) {
    EXPECT_EQ(Names(), (std::vector<std::string>{"丙", "甲", "乙"}));
    query.MoveTo(1);
    // The two 1980 rows come first, and FName DESC puts 乙 (yi) before 甲 (jia); the current record
    // stays 甲, now at row 1.
    query.SetSort("BYear ASC, FName DESC");
    EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙"}));
    EXPECT_EQ(query.FieldByName("FName").AsString(), "甲");
    // A lowercase field name is accepted, and with no direction the sort is ascending.
    query.SetSort("fname");
    EXPECT_EQ(Names(), (std::vector<std::string>{"丙", "甲", "乙"})); // bing, jia, yi
    query.SetSort("");
    EXPECT_EQ(Names(), (std::vector<std::string>{"丙", "甲", "乙"}));
    // Months 12, -4 and 3 sort as 乙, 甲, 丙 because leap month 4 counts as larger than 3.
    query.SetSort("BMonth DESC");
    query.Open(); // the sort stays for the next fill; leap month 4 lies between 4 and 5
    EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "丙"}));
}

TEST_F(QueryTest, WalkVisitsEveryRowOnceAndEndsAtEof) {
    int scrolls = 0;
    query.AfterScroll = [&](Query&) { ++scrolls; };
    std::vector<std::string> seen;
    // Eof turns true on the Next after the last row; that step is not counted as a scroll, and
    // RecNo stays 2.
    for (query.First(); !query.Eof(); query.Next())
        seen.push_back(query.FieldByName("FName").AsString());
    EXPECT_EQ(seen, Names());
    EXPECT_EQ(scrolls, 3); // First, then two moves
    EXPECT_EQ(query.RecNo(), 2);
    query.Prior();
    EXPECT_FALSE(query.Bof());
    query.First();
    query.Prior();
    EXPECT_TRUE(query.Bof());
}

TEST_F(QueryTest, PostWritesTheEditedFieldsToTheTable) {
    query.Locate("FName", std::string("乙"));
    query.Edit();
    query.FieldByName("FCaption").SetAsString("O'Brien 100% \"x\"");
    query.FieldByName("EMail2").SetAsString("女");
    EXPECT_TRUE(query.Modified());
    query.Post();
    EXPECT_EQ(query.State(), DataSetState::Browse);
    EXPECT_EQ(Stored("select FCaption from BirthDay where FName='乙'"), "O'Brien 100% \"x\"");
    EXPECT_EQ(Stored("select EMail2 from BirthDay where FName='乙'"), "女");
    // 丙 was never edited, so its FCaption is still NULL; coalesce turns NULL into text that Stored
    // can return.
    EXPECT_EQ(Stored("select coalesce(FCaption,'<null>') from BirthDay where FName='丙'"),
              "<null>");
}

TEST_F(QueryTest, InsertedRowGetsItsIdAndTheColumnDefaults) {
    query.MoveTo(1);
    // The blank row appears at the current position and counts as a record before Post.
    query.Insert();
    EXPECT_EQ(query.RecNo(), 1);
    EXPECT_EQ(query.RecordCount(), 4);
    query.FieldByName("FName").SetAsString("丁");
    query.FieldByName("FGregorian").SetAsBoolean(true);
    query.Post();
    EXPECT_EQ(query.FieldByName("IID").AsInteger(), 4);
    // After Post, the new row holds the table's defaults for columns it did not set, as well as
    // its new IID.
    EXPECT_FALSE(query.FieldByName("multiselcheck").IsNull());
    EXPECT_EQ(query.FieldByName("multiselcheck").AsInteger(), 0);
    EXPECT_EQ(query.FieldByName("BYear").AsInteger(), 0);
    EXPECT_EQ(Stored("select FName from BirthDay where IID=4"), "丁");
}

TEST_F(QueryTest, CancelDropsAnEditAndRemovesAnInsertedRow) {
    query.Edit();
    query.FieldByName("FName").SetAsString("改");
    query.Cancel();
    // Cancelling an edit restores the values of the row as fetched.
    EXPECT_EQ(query.FieldByName("FName").AsString(), "丙");
    query.Insert();
    query.FieldByName("FName").SetAsString("新");
    query.Cancel();
    EXPECT_EQ(query.RecordCount(), 3);
    EXPECT_EQ(query.FieldByName("FName").AsString(), "丙");
    // count(*) is an integer, and || '' makes it text for Stored.
    EXPECT_EQ(Stored("select count(*) || '' from BirthDay"), "3");
}

// Leaving an edited row cancels it, and the before-cancel hook runs first and may save it.
TEST_F(QueryTest, MovingOffAnEditedRowRunsBeforeCancelFirst) {
    // hookPosts decides whether the hook saves the row, and stored is the FName that IID 1 should
    // then hold in the file and in the query's rows.
    struct Case {
        bool hookPosts;
        std::string stored;
    };
    for (const Case& c : {Case{false, "丙"}, Case{true, "已保存"}}) {
        SCOPED_TRACE(c.hookPosts);
        // Reopening brings back the file's state, so the second case starts on 丙 again.
        query.Open();
        int calls = 0;
        query.BeforeCancel = [&](Query& q) {
            ++calls;
            EXPECT_EQ(q.State(), DataSetState::Edit);
            EXPECT_EQ(q.RecNo(), 0); // still on the edited row
            // A Post from inside the hook ends the edit, so the cancel that follows has nothing
            // left to drop.
            if (c.hookPosts) q.Post();
        };
        query.Edit();
        query.FieldByName("FName").SetAsString("已保存");
        query.Next();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(query.State(), DataSetState::Browse);
        EXPECT_EQ(query.RecNo(), 1);
        EXPECT_EQ(Stored("select FName from BirthDay where IID=1"), c.stored);
        EXPECT_EQ(std::get<std::string>(query.ValueAt(0, query.FindField("FName"))), c.stored);
    }
}

TEST_F(QueryTest, DeleteRemovesTheRowAndMovesToTheNext) {
    query.MoveTo(1);
    query.Delete();
    EXPECT_EQ(Names(), (std::vector<std::string>{"丙", "乙"}));
    // The deleted row's place is taken by the next one, which becomes current.
    EXPECT_EQ(query.FieldByName("FName").AsString(), "乙");
    EXPECT_EQ(Stored("select group_concat(FName) from BirthDay"), "丙,乙");
    query.Last();
    // The first Delete removes 乙, the last row, and the second removes 丙; a Delete on an empty set
    // throws.
    query.Delete();
    query.Delete();
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_THROW(query.Delete(), DataSetError);
}

// A filter hides rows without fetching again; rows inserted or deleted under it keep their
// place when it is lifted, and sorting or reopening keeps it.
TEST_F(QueryTest, FilterShowsSomeRowsAndTheRestReturnInPlace) {
    const int nameColumn = query.FindField("FName"), idColumn = query.FindField("IID");
    // Builds a filter that keeps rows whose FName differs from name; it reads the cell as
    // std::string_view, so each FName must be text.
    const auto without = [&](const std::string& name) -> Query::RowFilter {
        return [name, nameColumn](const RowStore& rows, int row) {
            return std::get<std::string_view>(rows.View(row, nameColumn)) != name;
        };
    };
    query.SetSort("FName ASC");
    query.MoveTo(2);
    query.SetFilter(without("乙"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"丙", "甲"}));
    // The current row 乙 is hidden, so the current record falls back to row 0.
    EXPECT_EQ(query.RecNo(), 0);

    query.MoveTo(1);
    query.Insert();
    query.FieldByName("FName").SetAsString("乙"); // shown although the filter would hide it
    query.Post();
    EXPECT_EQ(Names(), (std::vector<std::string>{"丙", "乙", "甲"}));
    query.First();
    query.Delete();
    query.SetFilter(nullptr);
    // The inserted 乙 (IID 4) keeps its slot between the deleted 丙 and 甲, and is not sorted again;
    // the original 乙 comes back at the end.
    EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲", "乙"}));

    // NarrowFilter is added on top of the filter in place, here none, whereas SetFilter below
    // replaces it.
    query.NarrowFilter(without("甲"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "乙"}));
    query.NarrowFilter([idColumn](const RowStore& rows, int row) {
        return std::get<std::int64_t>(rows.View(row, idColumn)) == 4;
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"乙"}));
    EXPECT_EQ(query.FieldByName("IID").AsInteger(), 4);

    query.SetFilter(without("乙"));
    query.SetSort("FName DESC");
    EXPECT_EQ(Names(), (std::vector<std::string>{"甲"}));
    query.Open();
    EXPECT_EQ(Names(), (std::vector<std::string>{"甲"}));
    EXPECT_EQ(Stored("select group_concat(FName) from BirthDay"), "甲,乙,乙");
}

TEST_F(QueryTest, BookmarkFindsTheSameRecordAfterSorting) {
    query.MoveTo(2);
    const auto mark = query.GetBookmark();
    ASSERT_TRUE(mark);
    query.First();
    query.SetSort("FName DESC");
    ASSERT_TRUE(query.GotoBookmark(*mark));
    EXPECT_EQ(query.FieldByName("FName").AsString(), "乙");
    EXPECT_FALSE(query.GotoBookmark(999));
}

// Local objects are registered with the fixture's query, so the observer is removed before this
// test ends.
TEST_F(QueryTest, DisabledControlsHearNothingUntilEnabled) {
    RecordingObserver observer;
    query.AddObserver(&observer);
    DataSource source(&query);
    std::vector<DataSetState> states;
    source.OnStateChange = [&](DataSource& s) { states.push_back(s.DataSet()->State()); };
    int scrolls = 0;
    query.AfterScroll = [&](Query&) { ++scrolls; };

    query.Edit();
    query.FieldByName("FName").SetAsString("x");
    query.Post();
    EXPECT_EQ(states, (std::vector<DataSetState>{DataSetState::Edit, DataSetState::Browse}));
    // Edit and Post each send one state change and one "changed 0".
    EXPECT_EQ(observer.events, (std::vector<std::string>{"changed 0", "changed 0"}));

    observer.events.clear();
    query.DisableControls();
    query.Next();
    query.Edit();
    query.FieldByName("FName").SetAsString("y");
    EXPECT_TRUE(observer.events.empty());
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(scrolls, 1); // the data set's own hook still runs
    query.EnableControls();
    // EnableControls sends one reset and the current row instead of the missed notifications, and
    // the source learns the present state, Edit.
    EXPECT_EQ(observer.events, (std::vector<std::string>{"reset", "current 1"}));
    EXPECT_EQ(states.back(), DataSetState::Edit);
    query.RemoveObserver(&observer);
}

TEST_F(QueryTest, MisuseIsRefused) {
    EXPECT_THROW(query.FieldByName("Missing"), DataSetError);
    // Setting a field while the query is in Browse state is refused.
    EXPECT_THROW(query.FieldByName("FName").SetAsString("x"), DataSetError);
    connection.Close();
    EXPECT_FALSE(query.Active());
    EXPECT_THROW(query.Edit(), DataSetError);
    // Once the connection is closed, Edit fails inside the data set, but Open fails at the
    // database layer.
    EXPECT_THROW(query.Open(), SqlError);
}

} // namespace
} // namespace tessaly::store
