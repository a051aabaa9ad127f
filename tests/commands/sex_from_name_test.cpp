// "自分析性别" without a window: the guess from characters of a name, and the list written over
// a real database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SexFromName.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

using test::Person;

TEST(SexFromName, MaleCharactersAreTriedFirst) {
    const struct {
        const char* name;
        const char* sex;
    } cases[] = {
        {"王丽强", "男"}, // both kinds: male wins
        {"李娜", "女"},   {"张俊", "男"}, {"小明", ""},
        {"", ""},         {"Lily", ""}, // only the listed characters count
        {"刘雅婷", "女"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SexFromName(c.name), c.sex) << c.name;
}

class AnalyseSexTest : public test::StoreFixture {};

TEST_F(AnalyseSexTest, RowsWithAGuessAreWrittenTheOthersKeepTheirs) {
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    for (const char* name : {"王丽强", "李娜", "张三"}) {
        store::TPersonInfoRecord r = Person(name, 1990, 1, 2, true);
        ASSERT_TRUE(Dm().InsertPersonRecord(r));
    }
    Dm().TotalADOConnection.Database().Exec("UPDATE BirthDay SET EMail2='女' WHERE FName='张三'");
    ASSERT_TRUE(Dm().LoadDB(store::DatabaseKey(""), ""));
    EXPECT_EQ(AnalyseSexOfList(Dm()), 2);
    EXPECT_EQ(test::RecordLines(Dm().TotalADOConnection.Database()),
              (std::vector<std::string>{"1|王丽强|1990|1|2|1|||男|0", "2|李娜|1990|1|2|1|||女|0",
                                        "3|张三|1990|1|2|1|||女|0"}));
    EXPECT_EQ(Dm().BtdNtyADOQuery.RecNo(), 0);
}

} // namespace
} // namespace tessaly
