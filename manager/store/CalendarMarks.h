// The birthday marks of the calendar tab for one year, read from the database file on a
// connection of their own, so that a worker thread can compute them while the main thread keeps
// the data module's connection. The file is open only while the marks are computed: its in-use
// lock must not stand in the way of a compaction, a move or a new password in between.
#pragma once

#include "BirthdayMarks.h"
#include "Settings.h"

#include <chrono>
#include <functional>
#include <optional>

namespace tessaly::store {

struct MarksCallbacks {
    // Called with the marks found so far, first once `progressInterval` has passed since the
    // start and then at most once per interval, so that a long computation shows its progress.
    std::function<void(const datectl::DayMarks&)> progress;
    std::chrono::milliseconds progressInterval{500};
    // Asked between records: true ends the computation early, without result.
    std::function<bool()> stop;
};

// Marks the days of `year` that carry a birthday of any record of the file. Nothing when `stop`
// ended it; throws SqlError when the file cannot be opened or read.
std::optional<datectl::DayMarks> MarkBirthdayDays(int year, const DatabaseOpenParams& file,
                                                  const MarksCallbacks& callbacks);

} // namespace tessaly::store
