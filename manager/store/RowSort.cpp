#include "RowSort.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace tessaly::store {

namespace {

// The collation keys of one column's texts, indexed by row. For a large list two threads compute
// them, each for half of the rows into a pool of its own.
class ColumnKeys {
public:
    ColumnKeys(const RowStore& store, int column, const std::vector<int>& rows)
        : start_(static_cast<std::size_t>(store.Rows()), 0),
          length_(static_cast<std::size_t>(store.Rows()), 0) {
        if (rows.size() < kRowsForTwoThreads) {
            Compute(store, column, rows, 0, rows.size(), 0);
            return;
        }
        const std::size_t half = rows.size() / 2;
        std::thread second([&] { Compute(store, column, rows, half, rows.size(), 1); });
        try {
            Compute(store, column, rows, 0, half, 0);
        } catch (...) {
            second.join();
            throw;
        }
        second.join();
    }

    std::string_view Key(int row) const {
        const std::size_t start = start_[row];
        return std::string_view(pools_[start >> 63]).substr(start & ~kSecondPool, length_[row]);
    }

private:
    static constexpr std::size_t kSecondPool = std::size_t{1} << 63;
    static constexpr std::size_t kRowsForTwoThreads = 20000;

    // Each thread writes only the entries of its own rows.
    void Compute(const RowStore& store, int column, const std::vector<int>& rows, std::size_t from,
                 std::size_t to, int pool) {
        std::string& keys = pools_[pool];
        for (std::size_t i = from; i < to; ++i) {
            const int row = rows[i];
            const SqlValueView value = store.View(row, column);
            const auto* text = std::get_if<std::string_view>(&value);
            if (!text) continue;
            const std::size_t start = keys.size();
            AppendTextSortKey(*text, keys);
            start_[row] = start | (pool ? kSecondPool : 0);
            length_[row] = static_cast<std::uint32_t>(keys.size() - start);
        }
    }

    std::string pools_[2];
    std::vector<std::size_t> start_;
    std::vector<std::uint32_t> length_;
};

int Sign(int c) {
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// One key of two rows, as the list orders them.
int CompareKey(const RowStore& store, const SortKey& key, const ColumnKeys& texts, int a, int b) {
    const SqlValueView x = store.View(a, key.column);
    const SqlValueView y = store.View(b, key.column);
    const auto* s = std::get_if<std::string_view>(&x);
    const auto* t = std::get_if<std::string_view>(&y);
    if (!s || !t) return CompareForSort(x, y, key.kind);
    const int c = texts.Key(a).compare(texts.Key(b));
    return Sign(c != 0 ? c : s->compare(*t));
}

// A row with the start of its first key in numbers, so that most comparisons of a large sort
// read neither the store nor the collation keys: null, number or text, then the number or the
// first 16 bytes of the collation key.
struct Item {
    int rank;
    std::uint64_t high;
    std::uint64_t low;
    int row;
};

std::uint64_t BigEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value = value << 8 | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u);
    return value;
}

// False when the column holds a real number, which the items do not order.
bool MakeItems(const RowStore& store, const SortKey& key, const ColumnKeys& texts,
               const std::vector<int>& rows, std::vector<Item>& items) {
    items.reserve(rows.size());
    for (int row : rows) {
        const SqlValueView value = store.View(row, key.column);
        Item item{0, 0, 0, row};
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            std::int64_t n = *i;
            // Months sort at their places: a leap month right after its regular month.
            if (key.kind == SortKind::StoredMonth) n = n < 0 ? -n * 2 + 1 : n * 2;
            item.rank = 1;
            item.high = static_cast<std::uint64_t>(n) ^ (std::uint64_t{1} << 63);
        } else if (std::holds_alternative<std::string_view>(value)) {
            const std::string_view k = texts.Key(row);
            item.rank = 2;
            item.high = BigEndian(k);
            item.low = BigEndian(k.size() > 8 ? k.substr(8) : std::string_view());
        } else if (std::holds_alternative<double>(value)) {
            return false;
        }
        items.push_back(item);
    }
    return true;
}

} // namespace

void SortRows(const RowStore& store, const std::vector<SortKey>& keys, std::vector<int>& rows) {
    if (keys.empty()) return;
    std::vector<ColumnKeys> texts;
    texts.reserve(keys.size());
    for (const SortKey& k : keys)
        texts.emplace_back(store, k.column, rows);
    const auto compareFrom = [&](std::size_t first, int a, int b) {
        for (std::size_t i = first; i < keys.size(); ++i)
            if (const int c = CompareKey(store, keys[i], texts[i], a, b); c != 0)
                return keys[i].descending ? c > 0 : c < 0;
        return false;
    };

    std::vector<Item> items;
    if (!MakeItems(store, keys[0], texts[0], rows, items)) {
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return compareFrom(0, a, b); });
        return;
    }
    const bool descending = keys[0].descending;
    std::stable_sort(items.begin(), items.end(), [&](const Item& x, const Item& y) {
        int c = 0;
        if (x.rank != y.rank)
            c = x.rank < y.rank ? -1 : 1;
        else if (x.high != y.high)
            c = x.high < y.high ? -1 : 1;
        else if (x.low != y.low)
            c = x.low < y.low ? -1 : 1;
        else if (x.rank == 2)
            c = CompareKey(store, keys[0], texts[0], x.row, y.row);
        if (c != 0) return descending ? c > 0 : c < 0;
        return compareFrom(1, x.row, y.row);
    });
    for (std::size_t i = 0; i < items.size(); ++i)
        rows[i] = items[i].row;
}

} // namespace tessaly::store
