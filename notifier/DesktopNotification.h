// The desktop's notification service (org.freedesktop.Notifications on the session bus): one
// notification at a time, replaced by the next, with an action that opens the reminder window
// and, where the desktop has no tray to offer it, one that opens the manager.
#pragma once

#include <QObject>
#include <QString>

namespace tessaly::notifier {

class DesktopNotification : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotification(QObject* parent = nullptr);

    // Shows (or replaces) the notification; `failed` follows when no service takes it.
    // `timeoutMs`: how long it stays; -1: as long as the server lets notifications stay.
    // `action`: the caption of its action.
    void Show(const QString& summary, const QString& body, int timeoutMs = -1,
              const QString& action = QStringLiteral("查看详情"));
    // Whether the following notifications also carry the action "打开生日管理".
    void OfferManager(bool offer) { offerManager_ = offer; }

signals:
    void activated();    // the user chose the notification's action
    void managerAsked(); // the user chose "打开生日管理"
    void failed();       // no notification service answered

private slots:
    void ActionInvoked(uint id, const QString& action);

private:
    uint id_ = 0;
    bool bodyMarkup_ = false;
    bool capabilitiesRead_ = false;
    bool offerManager_ = false;
};

} // namespace tessaly::notifier
