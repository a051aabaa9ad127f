/*
 * Sends notifications to the desktop's notification server over D-Bus and turns its ActionInvoked
 * signal into Qt signals. Show sends Notify asynchronously, passing the id of the previous
 * notification so that it gets replaced. It then stores the id the reply brings, and ActionInvoked
 * compares incoming signals against that id.
 */
#include "DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QVariantMap>

namespace tessaly::notifier {

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kOpenAction[] = "default";
constexpr char kManagerAction[] = "manager";
constexpr int kCallTimeoutMs = 5000;

} // namespace

DesktopNotification::DesktopNotification(QObject* parent) : QObject(parent) {
    // The signal is broadcast for every program's notifications, so ActionInvoked filters them by
    // id.
    QDBusConnection::sessionBus().connect(kService, kPath, kInterface, "ActionInvoked", this,
                                          SLOT(ActionInvoked(uint, QString)));
}

void DesktopNotification::Show(const QString& summary, const QString& body, int timeoutMs,
                               const QString& action) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        emit failed();
        return;
    }
    QDBusInterface service(kService, kPath, kInterface, bus);
    service.setTimeout(kCallTimeoutMs);
    // The result is cached only after a valid reply, so a failed query is retried by the next
    // Show. Until then the body is sent unescaped.
    if (!capabilitiesRead_) {
        // A server that reads markup would take "<" or "&" in a name or note for markup.
        const QDBusReply<QStringList> caps = service.call("GetCapabilities");
        capabilitiesRead_ = caps.isValid();
        bodyMarkup_ = caps.isValid() && caps.value().contains("body-markup");
    }
    const QString shownBody = bodyMarkup_ ? body.toHtmlEscaped() : body;
    // Actions are key and caption pairs; "default" is the key for clicking the notification
    // itself.
    QStringList actions{kOpenAction, action};
    if (offerManager_) actions << kManagerAction << QStringLiteral("打开生日管理");
    QVariantMap hints;
    hints["desktop-entry"] = QStringLiteral("tessaly");
    // Urgency is a byte, and 1 means normal in the notification specification.
    hints["urgency"] = QVariant::fromValue<uchar>(1);
    // id_ is 0 the first time, which asks for a new notification; afterwards it names the
    // notification to replace.
    const QDBusPendingCall call = service.asyncCall("Notify", QStringLiteral("生日提醒"), id_,
                                                    QStringLiteral("x-office-calendar"), summary,
                                                    shownBody, actions, hints, timeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            emit failed();
            return;
        }
        id_ = reply.value();
    });
}

void DesktopNotification::ActionInvoked(uint id, const QString& action) {
    if (id != id_) return;
    if (action == kOpenAction) emit activated();
    if (action == kManagerAction) emit managerAsked();
}

} // namespace tessaly::notifier
