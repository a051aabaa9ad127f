// The progress of a long export or import on the main thread: a cancellable progress dialog that
// the core work reports to, and that lets the window repaint and answer between records.
//
// The work stays on the main thread: an import asks the duplicate question in the middle of it,
// the list query and the data module are not shared between threads, and a second connection
// would need the database password again and would contend with this one for the file's lock.
// Reporting keeps the window responsive instead: every report that comes at least kPumpInterval
// after the previous pump lets Qt handle its events.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace tessaly {

class ProgressPump {
public:
    static constexpr int kPumpIntervalMs = 20;
    // The dialog appears only when the work still runs this long after its first report (the
    // file dialogs before it have closed by then).
    static constexpr int kShowAfterMs = 400;

    ProgressPump(QWidget* parent, const QString& label);
    ~ProgressPump();
    ProgressPump(const ProgressPump&) = delete;
    ProgressPump& operator=(const ProgressPump&) = delete;

    // A report from the work; false once the user pressed cancel.
    bool Report(std::uint64_t done, std::uint64_t total);

private:
    QWidget* parent_;
    QString label_;
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer sincePump_;
};

} // namespace tessaly
