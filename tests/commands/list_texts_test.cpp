#include <gtest/gtest.h>

#include "ListSort.h"
#include "ListTexts.h"
#include "lunacore.h"
#include "lunar_helpers.h"

namespace tessaly {
namespace {

TEST(ListTexts, Cells) {
    EXPECT_EQ(MonthCellText(-6), "闰6");
    EXPECT_EQ(MonthCellText(-12), "闰12");
    EXPECT_EQ(MonthCellText(6), "6");
    EXPECT_EQ(CalendarKindText(true), "公历");
    EXPECT_EQ(CalendarKindText(false), "农历");

    const struct {
        bool gregorian;
        int birthYear, year, lunarYear;
        const char* text;
    } ages[] = {
        {true, 1990, 2026, 2026, "36岁"},
        {true, 1990, 2026, 2025, "36岁"},  // before the lunar new year: Gregorian counts
        {false, 1990, 2026, 2025, "35岁"}, // a lunar birthday counts the lunar year
        {false, 1990, 2026, 2026, "36岁"},
        {true, 2026, 2026, 2026, ""},
        {true, 2030, 2026, 2026, ""},
        {false, 2025, 2026, 2026, "1岁"},
    };
    for (const auto& a : ages)
        EXPECT_EQ(AgeCellText(a.gregorian, a.birthYear, a.year, a.lunarYear), a.text)
            << a.birthYear << (a.gregorian ? " gregorian" : " lunar");
}

TEST(ListTexts, UpcomingDayAndDayNames) {
    EXPECT_EQ(UpcomingDayText(EncodeDate(2027, 1, 2), EncodeDate(2026, 12, 14)), "1月2日 19天后");
    EXPECT_EQ(UpcomingDayText(EncodeDate(2026, 12, 14), EncodeDate(2026, 12, 14)), "12月14日 今天");

    std::vector<store::UpcomingBirthday> people(2);
    people[0].name = "张三";
    people[1].name = "李四";
    EXPECT_EQ(DayNamesText(3, 12, people), "3月12日 张三、李四的生日");
    EXPECT_EQ(DayNamesText(3, 12, {}), "");
    // A crowded day names the first ones and counts them all.
    people.resize(kShownDayNames + 1, people[1]);
    const std::string many = DayNamesText(3, 12, people);
    EXPECT_TRUE(many.starts_with("3月12日 张三、李四、")) << many;
    EXPECT_TRUE(many.ends_with("李四等21人的生日")) << many;
}

TEST(ListTexts, TodayText) {
    EXPECT_EQ(TodayText(2026, 2026, 11, 5, 0), "2026年12月13日－农历2026年十一月初五");
    EXPECT_EQ(TodayText(2023, 2023, 2, 1, 1), "2023年3月22日－农历2023年闰二月初一");
    // Between 1 January and the lunar new year the lunar year is the one before.
    EXPECT_EQ(TodayText(2024, 2023, 12, 30, 0), "2024年2月9日－农历2023年十二月三十");
}

TEST(ListSort, FirstStartSortsByNameAscending) {
    const ListSort sort(0, true);
    EXPECT_EQ(sort.SortText(), "FName ASC");
    EXPECT_EQ(sort.Title(0), "姓名▲");
    EXPECT_EQ(sort.Title(2), "年");
}

TEST(ListSort, ClicksInvertEachColumnsOwnDirection) {
    ListSort sort(0, true);
    ASSERT_TRUE(sort.Click(2));
    EXPECT_EQ(sort.SortText(), "BYear ASC");
    EXPECT_EQ(sort.Title(2), "年▲");
    EXPECT_EQ(sort.Title(0), "姓名");
    ASSERT_TRUE(sort.Click(2));
    EXPECT_EQ(sort.Title(2), "年▼");
    EXPECT_EQ(sort.SortText(), "BYear DESC");
    // Back to the name column: its own flag (ascending from the stored setting) is inverted.
    ASSERT_TRUE(sort.Click(0));
    EXPECT_EQ(sort.Title(0), "姓名▼");
    EXPECT_EQ(sort.Title(2), "年");
    ASSERT_TRUE(sort.Click(5));
    EXPECT_EQ(sort.SortText(), "FGregorian ASC");
    ASSERT_TRUE(sort.Click(3));
    EXPECT_EQ(sort.SortText(), "BMonth ASC");

    // Age, phone number and the hidden column change nothing.
    for (const int column : {6, 7, 1, -1, 8}) {
        EXPECT_FALSE(sort.Click(column));
        EXPECT_EQ(sort.SortText(), "BMonth ASC");
        EXPECT_EQ(sort.column(), 3);
    }
}

TEST(ListSort, StoredColumnsOutsideTheSortableOnesSortByName) {
    for (const int stored : {-1, 1, 6, 7, 99}) {
        const ListSort sort(stored, false);
        EXPECT_EQ(sort.column(), 0) << stored;
        EXPECT_EQ(sort.SortText(), "FName DESC");
        EXPECT_EQ(sort.Title(0), "姓名▼");
    }
    EXPECT_EQ(ListSort(4, false).SortText(), "BDay DESC");
}

} // namespace
} // namespace tessaly
