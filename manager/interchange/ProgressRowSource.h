// Rows of an export that report how far the writer has come, and end early when the user
// cancels: the writer then sees the end of the rows.
#pragma once

#include "RecordRowSource.h"

#include <cstdint>
#include <functional>

namespace tessaly::interchange {

// The rows written so far and all rows; false asks the writer to stop.
using ExportProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class ProgressRowSource final : public RecordRowSource {
public:
    ProgressRowSource(RecordRowSource& rows, std::uint64_t total, ExportProgress progress)
        : rows_(rows), total_(total), progress_(std::move(progress)) {}

    void First() override {
        rows_.First();
        done_ = 0;
    }
    bool Eof() const override { return cancelled_ || rows_.Eof(); }
    void Next() override {
        rows_.Next();
        ++done_;
        if (progress_ && !cancelled_) cancelled_ = !progress_(done_, total_);
    }
    store::TPersonInfoRecord Current() const override { return rows_.Current(); }

    bool Cancelled() const { return cancelled_; }

private:
    RecordRowSource& rows_;
    std::uint64_t total_;
    ExportProgress progress_;
    std::uint64_t done_ = 0;
    bool cancelled_ = false;
};

} // namespace tessaly::interchange
