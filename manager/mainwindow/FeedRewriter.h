// Keeps the calendar feed file current for the manager. A change of the records only marks the
// feed stale; a short quiet moment after the last change it is written once, on a thread of its
// own from a read-only connection of its own, so a burst of saves or a whole import costs one
// write and the window never waits for it.
#pragma once

#include <QObject>
#include <QTimer>

#include <optional>
#include <string>

class QThread;

namespace tessaly {
class TAppSettings;
class UserDialogs;
namespace store {
class TDM1;
} // namespace store

class FeedRewriter : public QObject {
    Q_OBJECT
public:
    // How long the records stay unchanged before the feed is written.
    static constexpr int kQuietMs = 800;

    FeedRewriter(TAppSettings& settings, store::TDM1& dm, UserDialogs& dialogs,
                 int quietMs = kQuietMs, QObject* parent = nullptr);
    ~FeedRewriter() override;

    // Stops following the records: a write that runs is finished and changes not yet written are
    // written now, so closing loses none; a failure is told. The window calls it while it is still
    // whole, as the told failure may belong to it; once is enough.
    void Finish();

    // Called after each committed change of the records.
    void MarkStale();

signals:
    // A write ended, on the window's thread, after its failure (if any) was shown.
    void Written(bool ok);

private:
    void StartWrite();
    void WriteEnded();

    TAppSettings& settings_;
    store::TDM1& dm_;
    UserDialogs& dialogs_;
    QTimer quiet_;
    QThread* writer_ = nullptr;
    // Set by the writer before it ends, read on the window's thread after it ended.
    std::optional<std::string> failure_;
    // Changed again while a write ran: that write may have read the records before the change.
    bool staleAgain_ = false;
    bool finished_ = false;
};

} // namespace tessaly
