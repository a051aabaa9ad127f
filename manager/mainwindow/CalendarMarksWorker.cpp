/*
 * Runs one marks computation and reports partial marks, the finished marks or the error message as
 * signals, each tagged with the request number.
 */
#include "CalendarMarksWorker.h"

#include "CalendarMarks.h"
#include "guisupport/QtText.h"

#include <exception>

namespace tessaly {

void CalendarMarksWorker::Compute(int request, int year, const DatabaseOpenParams& file) {
    store::MarksCallbacks callbacks;
    callbacks.progress = [&](const datectl::DayMarks& marks) {
        emit Progressed(request, year, marks);
    };
    // The computation gives up once a newer request number has been stored, and an empty result
    // emits nothing.
    callbacks.stop = [&] { return latest_.load(std::memory_order_relaxed) != request; };
    try {
        if (const auto marks = store::MarkBirthdayDays(year, file, callbacks))
            emit Finished(request, year, *marks);
    } catch (const std::exception& e) {
        emit Failed(request, qs(e.what()));
    }
}

} // namespace tessaly
