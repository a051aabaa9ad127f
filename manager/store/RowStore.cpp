#include "RowStore.h"

#include <bit>
#include <cstring>

namespace tessaly::store {

namespace {

constexpr int kBlockRows = 4096;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
// Texts up to this size share the pool; a cell holds their offset (40 bits) and length (24 bits).
constexpr std::size_t kPooledTextBytes = 64 * 1024;

} // namespace

void RowStore::Reset(int columns) {
    columns_ = columns;
    rows_ = 0;
    blocks_.clear();
    chunks_.clear();
    chunkUsed_ = kChunkBytes;
    longTexts_.clear();
}

void RowStore::AddRow() {
    if (rows_ % kBlockRows == 0 && rows_ / kBlockRows == static_cast<int>(blocks_.size())) {
        // Every cell of a row is written as the row is added: no need to clear the block.
        const std::size_t cells = static_cast<std::size_t>(kBlockRows) * columns_;
        blocks_.push_back({std::make_unique_for_overwrite<std::uint64_t[]>(cells),
                           std::make_unique_for_overwrite<std::uint8_t[]>(cells)});
    }
    ++rows_;
}

std::uint64_t RowStore::StoreText(std::string_view text, Kind& kind) {
    if (text.size() > kPooledTextBytes) {
        kind = LongText;
        longTexts_.emplace_back(text);
        return longTexts_.size() - 1;
    }
    kind = Text;
    if (text.empty()) return 0;
    if (chunkUsed_ + text.size() > kChunkBytes) {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
        chunkUsed_ = 0;
    }
    std::memcpy(chunks_.back().get() + chunkUsed_, text.data(), text.size());
    const std::uint64_t offset = (chunks_.size() - 1) * kChunkBytes + chunkUsed_;
    chunkUsed_ += text.size();
    return offset << 24 | text.size();
}

void RowStore::Set(int row, int column, const SqlValueView& value) {
    Block& block = blocks_[row / kBlockRows];
    const std::size_t at = static_cast<std::size_t>(row % kBlockRows) * columns_ + column;
    Kind kind = Null;
    std::uint64_t cell = 0;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        kind = Integer;
        cell = static_cast<std::uint64_t>(*i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        kind = Real;
        cell = std::bit_cast<std::uint64_t>(*d);
    } else if (const auto* t = std::get_if<std::string_view>(&value)) {
        cell = StoreText(*t, kind);
    }
    block.cells[at] = cell;
    block.kinds[at] = kind;
}

void RowStore::AppendFrom(const SqlStatement& statement) {
    AddRow();
    for (int c = 0; c < columns_; ++c)
        Set(rows_ - 1, c, statement.ColumnView(c));
}

void RowStore::Append(const std::vector<SqlValue>& values) {
    AddRow();
    Assign(rows_ - 1, values);
}

void RowStore::Assign(int row, const std::vector<SqlValue>& values) {
    for (int c = 0; c < columns_; ++c)
        Set(row, c, c < static_cast<int>(values.size()) ? ViewOf(values[c]) : SqlValueView{});
}

void RowStore::PopBack() {
    if (rows_ > 0) --rows_;
}

SqlValueView RowStore::View(int row, int column) const {
    const Block& block = blocks_[row / kBlockRows];
    const std::size_t at = static_cast<std::size_t>(row % kBlockRows) * columns_ + column;
    const std::uint64_t cell = block.cells[at];
    switch (block.kinds[at]) {
    case Integer:
        return static_cast<std::int64_t>(cell);
    case Real:
        return std::bit_cast<double>(cell);
    case Text: {
        if (cell == 0) return std::string_view();
        const std::uint64_t offset = cell >> 24;
        return std::string_view(chunks_[offset / kChunkBytes].get() + offset % kChunkBytes,
                                cell & 0xFFFFFF);
    }
    case LongText:
        return std::string_view(longTexts_[cell]);
    default:
        return std::monostate{};
    }
}

SqlValue RowStore::Value(int row, int column) const {
    return OwnedValue(View(row, column));
}

std::vector<SqlValue> RowStore::Row(int row) const {
    std::vector<SqlValue> values;
    values.reserve(columns_);
    for (int c = 0; c < columns_; ++c)
        values.push_back(Value(row, c));
    return values;
}

} // namespace tessaly::store
