// Every row of table BirthDay, stepped from one statement without holding the table in memory,
// so an export of a million records needs the memory of one. The rows come in the order of
// the table.
#pragma once

#include "RecordColumns.h"
#include "RecordRowSource.h"
#include "SqlCipher.h"

#include <optional>

namespace tessaly::interchange {

class TableRowSource final : public RecordRowSource {
public:
    // Throws store::SqlError when the table cannot be read.
    explicit TableRowSource(store::SqlDatabase& db);

    // Runs the statement again from its first row.
    void First() override;
    bool Eof() const override { return eof_; }
    void Next() override;
    store::TPersonInfoRecord Current() const override;

    // The number of rows of the last pass that reached the end; -1 before one did.
    long long RowCount() const { return rowCount_; }

private:
    store::SqlStatement statement_;
    RecordColumnPositions columns_{};
    bool eof_ = true;
    long long seen_ = 0;
    long long rowCount_ = -1;
};

} // namespace tessaly::interchange
