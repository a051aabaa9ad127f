// The rows of a store query (the work query holding all rows, or the list query with the rows
// shown) as the writers read them. While it lives, the data module holds its after-scroll hook
// back and the query's controls do not follow the moves, so an export of many rows does not repaint
// the record panel for each one. Afterwards the query stands on its first row.
#pragma once

#include "RecordRowSource.h"
#include "TDM1.h"

#include <array>
#include <optional>

namespace tessaly::interchange {

class QueryRowSource final : public RecordRowSource {
public:
    QueryRowSource(store::TDM1& dm, store::Query& query);
    ~QueryRowSource() override;
    QueryRowSource(const QueryRowSource&) = delete;
    QueryRowSource& operator=(const QueryRowSource&) = delete;

    void First() override { query_.First(); }
    bool Eof() const override { return query_.Eof(); }
    void Next() override { query_.Next(); }
    store::TPersonInfoRecord Current() const override;

private:
    store::Query& query_;
    std::optional<store::TDM1::ScrollHookHold> hold_;
    std::array<int, 12> columns_{};
};

// The record at a display position of a query (its current row is RecNo()), without moving it.
store::TPersonInfoRecord RecordOfRow(const store::Query& query, int row);

} // namespace tessaly::interchange
