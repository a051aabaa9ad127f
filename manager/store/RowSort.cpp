#include "RowSort.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace tessaly::store {

namespace {

// A row with the start of its first key in numbers, so that most comparisons of a large sort
// read neither the store nor a collator: null, number or text, then the number or the first 16
// bytes of the text's collation key.
struct Item {
    std::uint64_t high;
    std::uint64_t low;
    int row;
    std::uint8_t rank;
    bool truncated; // the collation key is longer than 16 bytes
};

constexpr std::size_t kRowsForTwoThreads = 20000;

std::uint64_t BigEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value = value << 8 | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u);
    return value;
}

// Fills items[from, to) for rows[from, to); false when a real number turns up, which the
// items do not order.
bool MakeItems(const RowStore& store, const SortKey& key, const std::vector<int>& rows,
               std::size_t from, std::size_t to, std::vector<Item>& items) {
    std::string collationKey;
    for (std::size_t i = from; i < to; ++i) {
        const int row = rows[i];
        const SqlValueView value = store.View(row, key.column);
        Item item{0, 0, row, 0, false};
        if (const auto* n = std::get_if<std::int64_t>(&value)) {
            std::int64_t v = *n;
            // Months sort at their places: a leap month right after its regular month.
            if (key.kind == SortKind::StoredMonth) v = v < 0 ? -v * 2 + 1 : v * 2;
            item.rank = 1;
            item.high = static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63);
        } else if (const auto* text = std::get_if<std::string_view>(&value)) {
            collationKey.clear();
            AppendTextSortKey(*text, collationKey);
            const std::string_view k = collationKey;
            item.rank = 2;
            item.high = BigEndian(k);
            item.low = BigEndian(k.size() > 8 ? k.substr(8) : std::string_view());
            item.truncated = k.size() > 16;
        } else if (std::holds_alternative<double>(value)) {
            return false;
        }
        items[i] = item;
    }
    return true;
}

// The items of a large list are made on two threads, each for half of the rows.
bool MakeItems(const RowStore& store, const SortKey& key, const std::vector<int>& rows,
               std::vector<Item>& items) {
    items.resize(rows.size());
    if (rows.size() < kRowsForTwoThreads) return MakeItems(store, key, rows, 0, rows.size(), items);
    const std::size_t half = rows.size() / 2;
    std::atomic<bool> secondDone{false};
    std::exception_ptr secondError;
    std::thread second([&] {
        try {
            secondDone = MakeItems(store, key, rows, half, rows.size(), items);
        } catch (...) {
            secondError = std::current_exception();
        }
    });
    bool firstDone = false;
    try {
        firstDone = MakeItems(store, key, rows, 0, half, items);
    } catch (...) {
        second.join();
        throw;
    }
    second.join();
    if (secondError) std::rethrow_exception(secondError);
    return firstDone && secondDone;
}

int CompareKey(const RowStore& store, const SortKey& key, int a, int b) {
    return CompareForSort(store.View(a, key.column), store.View(b, key.column), key.kind);
}

} // namespace

void SortRows(const RowStore& store, const std::vector<SortKey>& keys, std::vector<int>& rows) {
    if (keys.empty()) return;
    const auto compareFrom = [&](std::size_t first, int a, int b) {
        for (std::size_t i = first; i < keys.size(); ++i)
            if (const int c = CompareKey(store, keys[i], a, b); c != 0)
                return keys[i].descending ? c > 0 : c < 0;
        return false;
    };

    std::vector<Item> items;
    if (!MakeItems(store, keys[0], rows, items)) {
        items = {};
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return compareFrom(0, a, b); });
        return;
    }
    const bool descending = keys[0].descending;
    std::stable_sort(items.begin(), items.end(), [&](const Item& x, const Item& y) {
        int c = 0;
        if (x.rank != y.rank) {
            c = x.rank < y.rank ? -1 : 1;
        } else if (x.high != y.high) {
            c = x.high < y.high ? -1 : 1;
        } else if (x.low != y.low) {
            c = x.low < y.low ? -1 : 1;
        } else if (x.rank == 2) {
            const SqlValueView s = store.View(x.row, keys[0].column);
            const SqlValueView t = store.View(y.row, keys[0].column);
            const std::string_view a = std::get<std::string_view>(s),
                                   b = std::get<std::string_view>(t);
            // Keys alike in full leave the order to the bytes; longer keys to the collator.
            c = x.truncated || y.truncated ? CompareTexts(a, b) : a.compare(b);
        }
        if (c != 0) return descending ? c > 0 : c < 0;
        return compareFrom(1, x.row, y.row);
    });
    for (std::size_t i = 0; i < items.size(); ++i)
        rows[i] = items[i].row;
}

} // namespace tessaly::store
