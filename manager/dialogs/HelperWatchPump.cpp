/*
 * Passes a helper's output to the watch each time the watch's descriptor becomes readable, and
 * deletes itself once the watch reports that the helper has ended.
 */
#include "HelperWatchPump.h"

#include <QSocketNotifier>

namespace tessaly {

void HelperWatchPump::Watch(std::unique_ptr<HelperWatch> watch, UserDialogs& dialogs,
                            QObject* parent) {
    // A null or already finished watch creates no pump, and the watch is freed with the pointer.
    if (watch && !watch->Finished()) new HelperWatchPump(std::move(watch), dialogs, parent);
}

HelperWatchPump::HelperWatchPump(std::unique_ptr<HelperWatch> watch, UserDialogs& dialogs,
                                 QObject* parent)
    : QObject(parent), watch_(std::move(watch)), dialogs_(dialogs),
      notifier_(new QSocketNotifier(watch_->fd(), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // The boxes are modal; hold further reads until the user has closed this one.
        notifier_->setEnabled(false);
        const bool running = watch_->Pump(dialogs_);
        if (running) {
            notifier_->setEnabled(true);
        } else {
            deleteLater();
        }
    });
}

}  // namespace tessaly
