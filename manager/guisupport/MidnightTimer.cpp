#include "MidnightTimer.h"

#include <QDateTime>
#include <QTimer>

namespace tessaly {

MidnightTimer::MidnightTimer(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] {
        emit DayChanged();
        Arm();
    });
    Arm();
}

qint64 MidnightTimer::MillisecondsToNextDay() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    // A second late rather than early: the local date must have changed when it fires.
    return now.msecsTo(midnight) + 1000;
}

// Measured afresh at each firing: a timer that fired early is armed again for the real midnight.
void MidnightTimer::Arm() {
    timer_->start(static_cast<int>(MillisecondsToNextDay()));
}

} // namespace tessaly
