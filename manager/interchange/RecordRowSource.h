// The rows an export writes, read through a small cursor so the writers work on any data set:
// the store's queries in the program, a list of records in tests and benchmarks.
#pragma once

#include "FileKind.h"
#include "PersonRecord.h"

#include <vector>

namespace tessaly::interchange {

class RecordRowSource {
public:
    virtual ~RecordRowSource();
    virtual void First() = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    // The current row; a null column is an empty text.
    virtual store::TPersonInfoRecord Current() const = 0;
};

// Rows held in memory.
class RecordListSource final : public RecordRowSource {
public:
    explicit RecordListSource(std::vector<store::TPersonInfoRecord> rows)
        : rows_(std::move(rows)) {}
    void First() override { pos_ = 0; }
    bool Eof() const override { return pos_ >= rows_.size(); }
    void Next() override { ++pos_; }
    store::TPersonInfoRecord Current() const override { return rows_.at(pos_); }

private:
    std::vector<store::TPersonInfoRecord> rows_;
    std::size_t pos_ = 0;
};

} // namespace tessaly::interchange
