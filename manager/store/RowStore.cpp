/*
 * Each row's cells sit in blocks of 4096 rows, one 32-bit word plus one kind byte per cell. Encode
 * picks the kind: 32-bit integers live in the word itself, wider integers and reals go to numbers_
 * with the word as index, texts go to the chunk pool or longTexts_. View undoes this per kind.
 * AddRow must run before a row's cells are written, since it allocates the block.
 */
#include "RowStore.h"

#include <bit>
#include <cstring>
#include <limits>

namespace tessaly::store {

namespace {

constexpr int kBlockRows = 4096;
// A text's place in the pool: the chunk in the high 12 bits, the offset in the low 20.
constexpr int kChunkBits = 20;
// 2^20 bytes per chunk; the 12 remaining bits allow 4096 chunks.
constexpr std::size_t kChunkBytes = std::size_t{1} << kChunkBits;
constexpr std::size_t kMostChunks = std::size_t{1} << (32 - kChunkBits);
// Longer texts, and every text once the pool is full, are kept one by one.
constexpr std::size_t kPooledTextBytes = 64 * 1024;

// A length in 7-bit groups, low group first, the high bit marking that another follows.
std::size_t PutLength(char* at, std::size_t length) {
    // Length 300: low group 44 is written as 172 (continuation bit set), then 2.
    std::size_t n = 0;
    do {
        const auto group = static_cast<unsigned char>(length & 0x7F);
        length >>= 7;
        at[n++] = static_cast<char>(group | (length ? 0x80 : 0));
    } while (length);
    return n;
}

std::string_view GetText(const char* at) {
    std::size_t length = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*at++);
        // Groups are shifted back in order: 44, then 2 << 7 = 256, giving 300.
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
        shift += 7;
    }
    return std::string_view(at, length);
}

} // namespace

void RowStore::Reset(int columns) {
    columns_ = columns;
    rows_ = 0;
    blocks_.clear();
    chunks_.clear();
    // A used-up chunk state forces the first pooled text to open a fresh chunk.
    chunkUsed_ = kChunkBytes;
    numbers_.clear();
    longTexts_.clear();
}

void RowStore::AddRow() {
    // A block is allocated only at a 4096-row boundary with no block there yet; after PopBack the
    // existing block is reused.
    if (rows_ % kBlockRows == 0 && rows_ / kBlockRows == static_cast<int>(blocks_.size())) {
        // Every cell of a row is written as the row is added: no need to clear the block.
        const std::size_t cells = static_cast<std::size_t>(kBlockRows) * columns_;
        blocks_.push_back({std::make_unique_for_overwrite<std::uint32_t[]>(cells),
                           std::make_unique_for_overwrite<std::uint8_t[]>(cells)});
    }
    ++rows_;
}

std::uint32_t RowStore::StoreText(std::string_view text, Kind& kind) {
    if (text.empty()) {
        kind = EmptyText;
        return 0;
    }
    const std::size_t room = text.size() + 3; // a pooled text's length takes at most 3 bytes
    // The room reserves the full 3 length bytes even when fewer are written, so a chunk may end
    // with unused slack.
    const bool newChunk = chunkUsed_ + room > kChunkBytes;
    // The cell then indexes longTexts_ instead of the pool.
    if (text.size() > kPooledTextBytes || (newChunk && chunks_.size() == kMostChunks)) {
        kind = LongText;
        longTexts_.emplace_back(text);
        return static_cast<std::uint32_t>(longTexts_.size() - 1);
    }
    if (newChunk) {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkBytes));
        chunkUsed_ = 0;
    }
    kind = Text;
    // Chunk 2, offset 100 gives 2 * 1048576 + 100.
    const std::size_t place = (chunks_.size() - 1) << kChunkBits | chunkUsed_;
    char* at = chunks_.back().get() + chunkUsed_;
    const std::size_t prefix = PutLength(at, text.size());
    std::memcpy(at + prefix, text.data(), text.size());
    // Only the bytes actually written are counted, so the next text follows directly.
    chunkUsed_ += prefix + text.size();
    return static_cast<std::uint32_t>(place);
}

std::uint32_t RowStore::StoreNumber(std::uint64_t bits) {
    numbers_.push_back(bits);
    return static_cast<std::uint32_t>(numbers_.size() - 1);
}

void RowStore::Set(int row, int column, const SqlValueView& value) {
    Block& block = blocks_[row / kBlockRows];
    const std::size_t at = static_cast<std::size_t>(row % kBlockRows) * columns_ + column;
    Kind kind = Null;
    block.cells[at] = Encode(value, kind);
    block.kinds[at] = kind;
}

std::uint32_t RowStore::Encode(const SqlValueView& value, Kind& kind) {
    kind = Null;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        // The value is kept in the cell itself as its 32-bit pattern; View casts it back to
        // restore the sign.
        if (*i >= std::numeric_limits<std::int32_t>::min() &&
            *i <= std::numeric_limits<std::int32_t>::max()) {
            kind = SmallInteger;
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(*i));
        }
        kind = Integer;
        return StoreNumber(static_cast<std::uint64_t>(*i));
    }
    if (const auto* d = std::get_if<double>(&value)) {
        kind = Real;
        // The bit pattern keeps the double exact.
        return StoreNumber(std::bit_cast<std::uint64_t>(*d));
    }
    if (const auto* t = std::get_if<std::string_view>(&value)) return StoreText(*t, kind);
    // Null and any other alternative leave kind Null with cell 0.
    return 0;
}

void RowStore::AppendFrom(const SqlStatement& statement) {
    AddRow();
    // AddRow has already counted the new row, so it is rows_ - 1.
    Block& block = blocks_[(rows_ - 1) / kBlockRows];
    const std::size_t first = static_cast<std::size_t>((rows_ - 1) % kBlockRows) * columns_;
    for (int c = 0; c < columns_; ++c) {
        Kind kind = Null;
        // Cells are encoded straight from the statement's column views, with no owned copy of each
        // value.
        block.cells[first + c] = Encode(statement.ColumnView(c), kind);
        block.kinds[first + c] = kind;
    }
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
    // Cells and their pooled data stay behind; the next AddRow overwrites that row.
    if (rows_ > 0) --rows_;
}

SqlValueView RowStore::View(int row, int column) const {
    const Block& block = blocks_[row / kBlockRows];
    const std::size_t at = static_cast<std::size_t>(row % kBlockRows) * columns_ + column;
    const std::uint32_t cell = block.cells[at];
    switch (block.kinds[at]) {
    case SmallInteger:
        return std::int64_t{static_cast<std::int32_t>(cell)};
    case Integer:
        return static_cast<std::int64_t>(numbers_[cell]);
    case Real:
        return std::bit_cast<double>(numbers_[cell]);
    case EmptyText:
        return std::string_view();
    case Text:
        // The high bits choose the chunk, the low 20 the offset; GetText reads the length prefix
        // there.
        return GetText(chunks_[cell >> kChunkBits].get() + (cell & (kChunkBytes - 1)));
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
