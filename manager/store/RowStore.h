// The rows of a data set, kept compactly: a list of a million birthdays must fit a desktop's
// memory. Each value is a 4-byte cell and a kind byte: small integers stand in the cell; texts
// live in a shared pool of large chunks, each after its length; other numbers in a side list.
// Rows are stored in blocks, so growing never copies what is already stored.
//
// Rows are only appended or overwritten: an overwritten row's old texts stay in the pool until
// the store is reset, which a data set does at every open.
#pragma once

#include "SqlCipher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::store {

class RowStore {
public:
    void Reset(int columns);
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // Appends the current row of a statement with this store's number of columns.
    void AppendFrom(const SqlStatement& statement);
    void Append(const std::vector<SqlValue>& values);
    void Assign(int row, const std::vector<SqlValue>& values);
    // Forgets the last row.
    void PopBack();

    SqlValue Value(int row, int column) const;
    // The value without a copy of its text; the text stays valid until the store is reset.
    SqlValueView View(int row, int column) const;
    std::vector<SqlValue> Row(int row) const;

private:
    enum Kind : std::uint8_t { Null, SmallInteger, Integer, Real, EmptyText, Text, LongText };

    struct Block {
        std::unique_ptr<std::uint32_t[]> cells;
        std::unique_ptr<std::uint8_t[]> kinds;
    };

    void Set(int row, int column, const SqlValueView& value);
    std::uint32_t Encode(const SqlValueView& value, Kind& kind);
    std::uint32_t StoreText(std::string_view text, Kind& kind);
    std::uint32_t StoreNumber(std::uint64_t bits);
    void AddRow();

    int columns_ = 0;
    int rows_ = 0;
    std::vector<Block> blocks_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t chunkUsed_ = 0;
    std::vector<std::uint64_t> numbers_;
    std::vector<std::string> longTexts_;
};

} // namespace tessaly::store
