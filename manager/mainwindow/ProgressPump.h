// The progress of a long export or import on the main thread: a cancellable progress dialog that
// the core work reports to, and that lets the window repaint and answer between records.
//
// The work stays on the main thread: an import asks the duplicate question in the middle of it,
// the list query and the data module are not shared between threads, and a second connection
// would need the database password again and would contend with this one for the file's lock.
// Reporting keeps the window responsive instead: every report that comes at least kPumpInterval
// after the previous pump lets Qt handle its events.
//
// The progress dialog is window-modal: shown over a question of the work, it would block that
// question, whose buttons and keys would then do nothing. So the work asks through Dialogs(),
// which puts the progress dialog away while any box or question is open; only a later report of
// work still going on shows it again, and a report of the whole done closes it.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace tessaly {

class UserDialogs;

class ProgressPump {
public:
    static constexpr int kPumpIntervalMs = 20;
    // The dialog appears only when the work still runs this long after its first report (the
    // file dialogs before it have closed by then).
    static constexpr int kShowAfterMs = 400;

    // `dialogs`: where the work's questions and messages go.
    ProgressPump(QWidget* parent, const QString& label, UserDialogs& dialogs);
    ~ProgressPump();
    ProgressPump(const ProgressPump&) = delete;
    ProgressPump& operator=(const ProgressPump&) = delete;

    // A report from the work; false once the user pressed cancel.
    bool Report(std::uint64_t done, std::uint64_t total);

    // The dialogs the work asks through while it reports here.
    UserDialogs& Dialogs();

private:
    class AsideWhileAsking;
    void PutAway();

    QWidget* parent_;
    QString label_;
    std::unique_ptr<QProgressDialog> dialog_;
    std::unique_ptr<AsideWhileAsking> dialogs_;
    QElapsedTimer sincePump_;
    QElapsedTimer sinceStart_;
};

} // namespace tessaly
