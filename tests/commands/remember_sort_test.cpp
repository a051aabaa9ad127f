// The list's sort kept in the settings: stored at once, and a store that fails is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "ListSort.h"
#include "Settings.h"
#include "StoreFixture.h"

namespace tessaly {
namespace {

class RememberSortTest : public test::StoreFixture {
protected:
    // The sort the settings hold now, as a fresh load from the hive sees it.
    std::pair<int, bool> StoredSort() {
        TAppSettings fresh(kSettingsKey, *registry, secrets);
        fresh.Load();
        return {fresh.orderindex, fresh.orderasc};
    }
};

TEST_F(RememberSortTest, EachClickIsStoredAtOnce) {
    ListSort sort(0, true);
    const struct {
        int column;
        std::pair<int, bool> stored;
    } clicks[] = {{2, {2, true}}, {2, {2, false}}, {0, {0, false}}, {6, {0, false}}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.column);
        sort.Click(c.column);
        RememberSort(sort, *settings, ui);
        EXPECT_EQ(StoredSort(), c.stored);
    }
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(RememberSortTest, ASortThatCannotBeStoredIsToldAndKeptForTheRun) {
    std::filesystem::remove(sandbox.hivePath());
    std::filesystem::create_directories(sandbox.hivePath()); // a folder cannot hold the hive
    ListSort sort(0, true);
    sort.Click(3);
    RememberSort(sort, *settings, ui);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_TRUE(ui.Texts()[0].starts_with("保存排序设置失败：\r")) << ui.Texts()[0];
    EXPECT_EQ(settings->orderindex, 3);
    EXPECT_TRUE(settings->orderasc);
}

} // namespace
} // namespace tessaly
