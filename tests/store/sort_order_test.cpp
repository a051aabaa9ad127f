// The list's sort order: names by their pinyin reading, leap months after their regular month.
#include "SortOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tessaly::store {
namespace {

template <class T> std::vector<T> Sorted(std::vector<T> values, SortKind kind) {
    std::stable_sort(values.begin(), values.end(), [kind](const T& a, const T& b) {
        return CompareForSort(SqlValue(a), SqlValue(b), kind) < 0;
    });
    return values;
}

TEST(SortOrder, NamesSortByPinyinWithLatinFirst) {
    const struct {
        std::vector<std::string> given, sorted;
    } cases[] = {
        {{"张三", "李四", "王五", "阿明", "Bob", "alice"},
         {"alice", "Bob", "阿明", "李四", "王五", "张三"}},
        // A name that starts like another sorts before it; digits before letters.
        {{"张三丰", "张三", "007", "Zed"}, {"007", "Zed", "张三", "张三丰"}},
        // Letter case only decides between otherwise equal names.
        {{"Bob", "bob", "BOB"}, {"bob", "Bob", "BOB"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(c.given, SortKind::Plain), c.sorted);
}

TEST(SortOrder, TextsCompareAsATotalOrder) {
    EXPECT_EQ(CompareTexts("阿明", "阿明"), 0);
    EXPECT_EQ(CompareTexts("李四", "张三"), -1);
    EXPECT_EQ(CompareTexts("张三", "李四"), 1);
    // Texts ICU takes as equal (a precomposed letter and its decomposed form) still differ.
    EXPECT_NE(CompareTexts("\xC3\xA9", "e\xCC\x81"), 0);
    EXPECT_EQ(CompareTexts("\xC3\xA9", "e\xCC\x81"), -CompareTexts("e\xCC\x81", "\xC3\xA9"));
}

TEST(SortOrder, LeapMonthsFollowTheirRegularMonth) {
    const std::vector<std::int64_t> months = {12, -4, 1, 5, -12, 4, -1};
    EXPECT_EQ(Sorted(months, SortKind::StoredMonth),
              (std::vector<std::int64_t>{1, -1, 4, -4, 5, 12, -12}));
    EXPECT_EQ(Sorted(months, SortKind::Plain),
              (std::vector<std::int64_t>{-12, -4, -1, 1, 4, 5, 12}));
}

TEST(SortOrder, NullsThenNumbersThenTexts) {
    EXPECT_LT(CompareForSort(SqlValue(), SqlValue(std::int64_t{-5}), SortKind::StoredMonth), 0);
    EXPECT_LT(
        CompareForSort(SqlValue(std::int64_t{5}), SqlValue(std::string("1")), SortKind::Plain), 0);
    EXPECT_EQ(CompareForSort(SqlValue(2.5), SqlValue(std::int64_t{2}), SortKind::Plain), 1);
}

} // namespace
} // namespace tessaly::store
