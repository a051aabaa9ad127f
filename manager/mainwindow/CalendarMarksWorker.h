// Computes the calendar tab's birthday marks on a thread of its own. It reaches the window only
// through its signals, which arrive queued on the main thread, and never touches a widget.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>

#include "BirthdayMarks.h"
#include "Settings.h"

namespace tessaly {

class CalendarMarksWorker : public QObject {
    Q_OBJECT
public:
    // `latest` holds the number of the newest request: a computation for an older one stops
    // between two records and reports nothing, the newer request being queued behind it.
    explicit CalendarMarksWorker(const std::atomic<int>& latest) : latest_(latest) {}

    // Runs on the worker's thread.
    void Compute(int request, int year, const DatabaseOpenParams& file);

signals:
    // The marks found so far, while a long computation runs.
    void Progressed(int request, int year, tessaly::datectl::DayMarks marks);
    void Finished(int request, int year, tessaly::datectl::DayMarks marks);
    void Failed(int request, QString message);

private:
    const std::atomic<int>& latest_;
};

} // namespace tessaly
