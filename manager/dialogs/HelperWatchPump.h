// Shows what an elevated helper prints, line by line, while the window stays responsive.
#pragma once

#include <QObject>
#include <memory>

#include "HelperWatch.h"

class QSocketNotifier;

namespace tessaly {

class HelperWatchPump : public QObject {
    Q_OBJECT
public:
    // Deletes itself once the helper has ended. A null watch deletes it at once.
    static void Watch(std::unique_ptr<HelperWatch> watch, UserDialogs& dialogs, QObject* parent);

private:
    HelperWatchPump(std::unique_ptr<HelperWatch> watch, UserDialogs& dialogs, QObject* parent);

    std::unique_ptr<HelperWatch> watch_;
    UserDialogs& dialogs_;
    QSocketNotifier* notifier_;
};

}  // namespace tessaly
