// The named statements the commands run on single rows and on the whole table: looking a row up
// by key or by name and date, deleting one, the names for an import, the table scan of an export
// and the page cache it runs under; the hold on the list's after-scroll hook.
#include "PageCacheTuning.h"
#include "PersonRows.h"
#include "StoreFixture.h"
#include "TableScan.h"

#include <algorithm>
#include <string_view>
#include <variant>

namespace tessaly::test {
namespace {

class PersonRowsTest : public StoreFixture {
protected:
    PersonRowsTest() {
        MakeDatabaseFile(DbPath(), 4);
        EXPECT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (const store::TPersonInfoRecord& r :
             {Person("张三", 1990, 3, 9, true), Person("O'Brien 50%", 1988, -4, 12, false),
              Person("Abc", 2001, 1, 2, true)}) {
            store::TPersonInfoRecord copy = r;
            EXPECT_TRUE(Dm().InsertPersonRecord(copy));
            ids.push_back(db().LastInsertRowId());
        }
    }
    store::SqlDatabase& db() { return Dm().TotalADOConnection.Database(); }
    std::int64_t CacheSize() {
        store::SqlStatement size = db().Prepare("PRAGMA cache_size");
        EXPECT_TRUE(size.Step());
        return std::get<std::int64_t>(size.Column(0));
    }
    std::vector<std::int64_t> ids;
};

TEST_F(PersonRowsTest, FindsRowsByNameAndDateExactly) {
    struct Case {
        const char* name;
        int year, month, day;
        store::RowHit hit;
    } const cases[] = {
        {"张三", 1990, 3, 9, store::RowHit::Found},
        {"O'Brien 50%", 1988, -4, 12, store::RowHit::Found},
        {"O'Brien 50%", 1988, 4, 12, store::RowHit::Absent},  // the leap month is another date
        {"O'Brien 5_%", 1988, -4, 12, store::RowHit::Absent}, // a pattern is no name
        {"abc", 2001, 1, 2, store::RowHit::Absent},           // nor does case fold here
        {"张三", 1991, 3, 9, store::RowHit::Absent},
        {"张三", 1990, 3, 10, store::RowHit::Absent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::FindNamedDate(Dm(), c.name, c.year, c.month, c.day), c.hit) << c.name;
    EXPECT_EQ(Dm().TempADOQuery.Tag, store::kTempQueryFree);
}

TEST_F(PersonRowsTest, DeletesOneRowByKeyAndTellsAMissingOne) {
    EXPECT_EQ(store::FindPerson(Dm(), ids[1]), store::RowHit::Found);
    EXPECT_EQ(store::DeletePerson(Dm(), ids[1]), store::RowHit::Found);
    EXPECT_EQ(store::FindPerson(Dm(), ids[1]), store::RowHit::Absent);
    EXPECT_EQ(store::DeletePerson(Dm(), ids[1]), store::RowHit::Absent);
    EXPECT_EQ(store::DeletePerson(Dm(), 999999), store::RowHit::Absent);
    EXPECT_EQ(store::CountTableRows(db()), 3u); // the file's own row and two of ours
    EXPECT_EQ(store::FindPerson(Dm(), ids[0]), store::RowHit::Found);
    EXPECT_EQ(Dm().TempADOQuery.Tag, store::kTempQueryFree);
}

TEST_F(PersonRowsTest, BusyWorkQueryRunsNothing) {
    Dm().TempADOQuery.Tag = store::kTempQueryBusy;
    EXPECT_EQ(store::DeletePerson(Dm(), ids[0]), store::RowHit::Busy);
    EXPECT_EQ(store::FindPerson(Dm(), ids[0]), store::RowHit::Busy);
    EXPECT_EQ(store::FindNamedDate(Dm(), "张三", 1990, 3, 9), store::RowHit::Busy);
    bool asked = false;
    EXPECT_FALSE(store::ReadAllNames(
        Dm(), [&](std::size_t) { asked = true; }, [&](std::string_view) { asked = true; }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(ui.Texts().size(), 4u);
    EXPECT_EQ(Dm().TempADOQuery.Tag, store::kTempQueryBusy); // the holder frees it
    EXPECT_EQ(store::CountTableRows(db()), 4u);
}

TEST_F(PersonRowsTest, ReadsEveryNameAfterTheirCount) {
    std::size_t expected = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(store::ReadAllNames(
        Dm(), [&](std::size_t count) { expected = count; },
        [&](std::string_view name) { names.emplace_back(name); }));
    EXPECT_EQ(expected, 4u);
    std::sort(names.begin(), names.end()); // in whatever order the engine reads them
    EXPECT_EQ(names, (std::vector<std::string>{"Abc", "O'Brien 50%", "张三", "旧人"}));
    EXPECT_EQ(Dm().TempADOQuery.Tag, store::kTempQueryFree);
}

TEST_F(PersonRowsTest, TableScanStepsEveryRowInStoredOrder) {
    store::SqlStatement scan = store::PrepareTableScan(db());
    int name = -1;
    for (int c = 0; c < scan.ColumnCount(); ++c)
        if (scan.ColumnName(c) == "FName") name = c;
    ASSERT_GE(name, 0);
    std::vector<std::string> names;
    while (scan.Step())
        names.push_back(std::get<std::string>(scan.Column(name)));
    EXPECT_EQ(names, (std::vector<std::string>{"旧人", "张三", "O'Brien 50%", "Abc"}));
    EXPECT_EQ(store::CountTableRows(db()), 4u);
}

TEST_F(PersonRowsTest, ScopedPageCacheGivesTheConnectionItsSizeBack) {
    const std::int64_t before = CacheSize();
    {
        store::ScopedPageCache small(db(), 2048);
        EXPECT_EQ(CacheSize(), -2048);
        {
            store::ScopedPageCache inner(db(), 512);
            EXPECT_EQ(CacheSize(), -512);
        }
        EXPECT_EQ(CacheSize(), -2048);
    }
    EXPECT_EQ(CacheSize(), before);
    EXPECT_NE(before, -2048);
}

TEST_F(PersonRowsTest, ScrollHookHoldKeepsTheWindowOffTheListsMoves) {
    store::Query& list = Dm().BtdNtyADOQuery;
    int scrolls = 0;
    Dm().AfterScrollHook = [&](store::Query&) { ++scrolls; };
    list.First();
    EXPECT_EQ(scrolls, 1);
    {
        store::TDM1::ScrollHookHold outer(Dm());
        {
            store::TDM1::ScrollHookHold inner(Dm());
            list.Next();
        }
        list.Next(); // the outer hold still holds
        EXPECT_EQ(scrolls, 1);
    }
    list.First();
    EXPECT_EQ(scrolls, 2);
    EXPECT_TRUE(Dm().AfterScrollHook); // the hook itself stays the window's
}

} // namespace
} // namespace tessaly::test
