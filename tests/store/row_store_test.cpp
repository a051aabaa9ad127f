// The list's compact rows: every kind of value comes back as it was stored, across blocks and
// text chunks, and a large sort orders the rows exactly as comparing the values one by one does.
#include "RowSort.h"
#include "RowStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace tessaly::store {
namespace {

TEST(RowStore, GivesBackEveryValueAsStored) {
    const std::string longText(70000, 'x');
    const std::string chunkSized(1000, '\xE5');
    RowStore store;
    store.Reset(3);
    std::vector<std::vector<SqlValue>> expected;
    for (int i = 0; i < 5000; ++i) {
        // Texts that fill several pool chunks, rows in more than one block.
        std::vector<SqlValue> row = {std::int64_t{-i}, chunkSized + std::to_string(i), SqlValue{}};
        if (i % 3 == 0) row[2] = 0.25 * i;
        if (i % 7 == 0) row[1] = "";
        if (i == 4000) row[1] = longText;
        if (i == 4001) row[0] = std::int64_t{INT64_MIN};
        store.Append(row);
        expected.push_back(row);
    }
    store.Assign(17, {"changed", std::int64_t{5}});
    expected[17] = {"changed", std::int64_t{5}, SqlValue{}};
    store.PopBack();
    expected.pop_back();
    store.Append({SqlValue{}, "again", std::int64_t{1}});
    expected.push_back({SqlValue{}, "again", std::int64_t{1}});

    ASSERT_EQ(store.Rows(), static_cast<int>(expected.size()));
    for (int r = 0; r < store.Rows(); ++r)
        ASSERT_EQ(store.Row(r), expected[r]) << "row " << r;
}

// Enough rows for the collation keys to be computed on two threads.
std::vector<std::vector<SqlValue>> SampleRows() {
    const std::vector<SqlValue> names = {"张三",     "张三丰",       "李四", "Tom", "tom",  "alice",
                                         "Bob",      "9号",          "",     "王",  "王五", "ÄBC",
                                         SqlValue{}, std::int64_t{7}};
    std::vector<std::vector<SqlValue>> rows;
    std::uint32_t x = 12345;
    for (int i = 0; i < 30000; ++i) {
        x = x * 1103515245u + 12345u;
        const int n = static_cast<int>(x >> 8);
        SqlValue name = names[n % names.size()];
        if (n % 5 == 0)
            name = std::get_if<std::string>(&name)
                       ? std::get<std::string>(name) + std::to_string(n % 50)
                       : name;
        const SqlValue month =
            n % 31 == 0 ? SqlValue{} : SqlValue(std::int64_t{(n % 2 ? -1 : 1) * (1 + n % 12)});
        // A real number makes a column take the slower path.
        const SqlValue mixed = n % 997 == 0 ? SqlValue(0.5 * n) : SqlValue(std::int64_t{n % 100});
        rows.push_back({name, month, mixed, std::int64_t{1900 + n % 120}});
    }
    return rows;
}

TEST(RowSort, OrdersAsComparingTheValuesDoes) {
    const std::vector<std::vector<SqlValue>> rows = SampleRows();
    RowStore store;
    store.Reset(4);
    for (const auto& row : rows)
        store.Append(row);

    struct Case {
        const char* what;
        std::vector<SortKey> keys;
    };
    const Case cases[] = {
        {"names ascending", {{0, false, SortKind::Plain}}},
        {"names descending", {{0, true, SortKind::Plain}}},
        {"months with leap months", {{1, false, SortKind::StoredMonth}}},
        {"a column with a real number", {{2, true, SortKind::Plain}}},
        {"year, then name", {{3, true, SortKind::Plain}, {0, false, SortKind::Plain}}},
    };
    for (const Case& c : cases) {
        std::vector<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::vector<int> expected = order;
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            for (const SortKey& k : c.keys) {
                const int r = CompareForSort(rows[a][k.column], rows[b][k.column], k.kind);
                if (r != 0) return k.descending ? r > 0 : r < 0;
            }
            return false;
        });
        SortRows(store, c.keys, order);
        EXPECT_EQ(order, expected) << c.what;
    }
}

} // namespace
} // namespace tessaly::store
