// Every row of table BirthDay, read one at a time from the database instead of fetched into a
// query first: an export of a large table reports its progress from the first row on and holds
// one row in memory.
#pragma once

#include "RecordRowSource.h"
#include "SqlCipher.h"

#include <array>
#include <cstdint>

namespace tessaly::interchange {

class TableRowSource final : public RecordRowSource {
public:
    // Throws store::SqlError when the table cannot be read.
    explicit TableRowSource(store::SqlDatabase& db);

    void First() override;
    bool Eof() const override { return eof_; }
    void Next() override;
    store::TPersonInfoRecord Current() const override;

    // The number of rows, read when the source is made.
    std::uint64_t Count() const { return count_; }

private:
    store::SqlStatement rows_;
    std::array<int, 12> columns_{};
    std::uint64_t count_ = 0;
    bool eof_ = true;
};

} // namespace tessaly::interchange
