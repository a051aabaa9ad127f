// The desktop's notification service (org.freedesktop.Notifications on the session bus): one
// notification at a time, replaced by the next, with an action that opens the reminder window.
#pragma once

#include <QObject>
#include <QString>

class DesktopNotification : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotification(QObject* parent = nullptr);

    // Shows (or replaces) the notification; `failed` follows when no service takes it.
    // `timeoutMs`: how long it stays; -1: as long as the server lets notifications stay.
    // `action`: the caption of its action.
    void Show(const QString& summary, const QString& body, int timeoutMs = -1,
              const QString& action = QStringLiteral("查看详情"));

signals:
    void activated(); // the user chose the notification's action
    void failed();    // no notification service answered

private slots:
    void ActionInvoked(uint id, const QString& action);

private:
    uint id_ = 0;
    bool bodyMarkup_ = false;
    bool capabilitiesRead_ = false;
};
