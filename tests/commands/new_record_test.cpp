// The new-birthday command over a real database with a scripted user: when it asks about a name
// that is taken, what each answer adds, a row the file refuses, and the record lookups it uses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NewRecord.h"
#include "RecordLookups.h"
#include "StoreFixture.h"
#include "UserDialogs.h"
#include "lunacore.h"

namespace tessaly {
namespace {

using test::Person;

// Tom and 张三 are stored and reloaded before each test. Values sets only a name and the date
// 1990-05-03, which is why BMonth reads "5".
class NewRecordTest : public test::StoreFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
        for (const char* name : {"Tom", "张三"}) {
            store::TPersonInfoRecord r = Person(name, 1990, 1, 2, true);
            ASSERT_TRUE(Dm().InsertPersonRecord(r));
        }
        ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    }
    static store::RecordFormValues Values(const std::string& name) {
        store::RecordFormValues v;
        v.name = name;
        v.date = static_cast<double>(EncodeDate(1990, 5, 3));
        return v;
    }
};

TEST_F(NewRecordTest, ATakenNameIsAskedAboutFirst) {
    // The cases run in order on one database, so added duplicates stay. "tom" and "TOM" count as
    // the taken "Tom" because ASCII case is ignored. A trailing blank makes "张三 " a new name.
    const struct {
        std::string name;
        std::optional<DialogButton> answer; // none: nothing is asked
        NewRecordResult result;
    } cases[] = {
        {"李四", std::nullopt, NewRecordResult::Added},
        {"张三", DialogButton::No, NewRecordResult::Declined},
        {"张三", DialogButton::Yes, NewRecordResult::Added},
        {"tom", DialogButton::No, NewRecordResult::Declined}, // ASCII case makes no other name
        {"TOM", DialogButton::Yes, NewRecordResult::Added},
        {"张三 ", std::nullopt, NewRecordResult::Added}, // a blank does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        if (c.answer) ui.Answer(*c.answer);
        // The table count before each case lets the check below show exactly one row added or
        // none.
        const std::optional<std::int64_t> before = store::CountRecords(Dm());
        ASSERT_TRUE(before);
        int hooked = 0;
        // Neither hook is called when the add succeeds or is declined.
        const NewRecordHooks hooks{.dropping = [&] { ++hooked; }, .changed = [&] { ++hooked; }};
        EXPECT_EQ(AddNewRecord(Dm(), ui, Values(c.name), hooks), c.result);
        EXPECT_EQ(hooked, 0);
        EXPECT_EQ(ui.Texts(), c.answer
                                  ? std::vector<std::string>{c.name + "已经存在，确认要添加吗?"}
                                  : std::vector<std::string>{});
        // Every scripted answer was used, so exactly one question was asked when one was expected.
        EXPECT_EQ(ui.PendingAnswers(), 0u);
        const bool added = c.result == NewRecordResult::Added;
        EXPECT_EQ(store::CountRecords(Dm()), *before + (added ? 1 : 0));
        // Afterwards the name is found if it was taken before, which is when the question was
        // asked, or if it was just added.
        EXPECT_EQ(store::FindDuplicateName(Dm(), c.name), c.answer.has_value() || added);
        if (added) {
            store::Query& list = Dm().BtdNtyADOQuery;
            EXPECT_EQ(list.State(), store::DataSetState::Browse);
            EXPECT_EQ(list.FieldByName("FName").AsString(), c.name);
            EXPECT_EQ(list.FieldByName("BMonth").AsString(), "5");
        }
    }
}

TEST_F(NewRecordTest, ARowTheFileRefusesLeavesTheListAndIsTold) {
    // The trigger aborts every insert, so the save fails inside the file.
    Dm().TotalADOConnection.Database().Exec("CREATE TRIGGER refuse BEFORE INSERT ON BirthDay BEGIN "
                                            "SELECT RAISE(ABORT, 'refused'); END");
    std::vector<std::string> hooks;
    std::size_t toldBeforeChanged = 0;
    const NewRecordHooks h{.dropping = [&] { hooks.push_back("dropping"); },
                           .changed =
                               [&] {
                                   hooks.push_back("changed");
                                   toldBeforeChanged = ui.Texts().size();
                               }};
    EXPECT_EQ(AddNewRecord(Dm(), ui, Values("乙"), h), NewRecordResult::NotAdded);
    // The list is dropped and then reported changed, in that order. The failure message comes
    // after the change, and the list is back in Browse with only the two fixture rows.
    EXPECT_EQ(hooks, (std::vector<std::string>{"dropping", "changed"}));
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().size(), toldBeforeChanged + 1); // the failure is told last
    EXPECT_TRUE(ui.Texts().back().starts_with("记录“乙”没有添加成功！\r")) << ui.Texts().back();
    EXPECT_EQ(Dm().BtdNtyADOQuery.State(), store::DataSetState::Browse);
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecordCount(), 2);
    EXPECT_EQ(store::CountRecords(Dm()), 2);
}

TEST_F(NewRecordTest, LookupsWhileTheWorkQueryIsBusyAnswerNothing) {
    // Marking the work query busy makes each lookup refuse: no count and no duplicate. Each lookup
    // says one message. Neither lookup clears the mark, since it belongs to the other user of the
    // query.
    Dm().TempADOQuery.Tag = store::kTempQueryBusy;
    EXPECT_EQ(store::CountRecords(Dm()), std::nullopt);
    EXPECT_FALSE(store::FindDuplicateName(Dm(), "张三"));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>(2, "Share DB Control没有解锁！")));
    EXPECT_EQ(Dm().TempADOQuery.Tag, store::kTempQueryBusy); // the other use still holds it
}

} // namespace
} // namespace tessaly
