// Fires once at every local midnight while the window stays open, so that ages and today's text
// follow the date (after New Year and lunar New Year alike).
#pragma once

#include <QObject>

class QTimer;

namespace tessaly {

class MidnightTimer : public QObject {
    Q_OBJECT
public:
    explicit MidnightTimer(QObject* parent = nullptr);

    // Milliseconds from now to a moment just after the next local midnight.
    static qint64 MillisecondsToNextDay();
    // Measures the way to midnight afresh: after the clock was set or the machine slept, the
    // time it waits for no longer ends at midnight.
    void Arm();

signals:
    void DayChanged();

private:
    QTimer* timer_;
};

} // namespace tessaly
