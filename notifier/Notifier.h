// The resident reminder program: listens on the window class "TRLKNotifyF", checks at start, on
// "msg", at local midnight, after a clock jump or resume and every 6 hours, and shows what is due
// as one desktop notification, the reminder window and a tray icon.
#pragma once

#include "ReminderCheck.h"
#include "ShownToday.h"

#include <QObject>

#include <cstdint>
#include <memory>

class QSocketNotifier;
class QSystemTrayIcon;
class QTimer;

namespace tessaly {
class MidnightTimer;
} // namespace tessaly

namespace tessaly::platform {
class ClockWatch;
class MessagePort;
class Registry;
class SecretStore;
} // namespace tessaly::platform

namespace tessaly::notifier {

class DesktopNotification;
class ReminderWindow;

class Notifier : public QObject {
    Q_OBJECT
public:
    // `fixedToday`: a day number every check takes for today (to try out settings); 0: the
    // real day.
    Notifier(std::unique_ptr<platform::MessagePort> port, std::int64_t fixedToday,
             QObject* parent = nullptr);
    ~Notifier() override;

    // Checks now; `userAsked`: show what is due even when shown today already.
    void Check(bool userAsked);

private:
    void ReceiveMessages();
    void ShowTray();
    void StartManager();
    void ShowWindow();
    // The file does not open without a password and none that opens it is known (no keyring
    // keeps it): the user is told once with a notification whose action asks for it, or asked
    // at once when they asked for the check or no notification service answers.
    void NeedPassword(bool userAsked);
    void AskPassword();
    bool PasswordOpens(const std::string& password) const;
    // The password the checks use: the one typed here, else the stored one.
    const std::string& Password() const;
    std::int64_t Today() const;
    static void Log(const std::string& line);

    std::unique_ptr<platform::MessagePort> port_;
    std::int64_t fixedToday_;
    std::unique_ptr<platform::ClockWatch> clock_;
    std::unique_ptr<platform::Registry> registry_;
    std::unique_ptr<platform::SecretStore> secrets_;
    ShownToday shown_;
    CheckSettings settings_;
    std::string lastError_;
    std::string typedPassword_;
    bool needPassword_ = false; // the last check failed for want of the password
    bool toldPassword_ = false; // the notification about it was shown since the file last opened
    bool askingPassword_ = false;
    QSocketNotifier* portNotifier_ = nullptr;
    QSocketNotifier* clockNotifier_ = nullptr;
    MidnightTimer* midnight_ = nullptr;
    QTimer* everySixHours_ = nullptr;
    DesktopNotification* notification_ = nullptr;
    ReminderWindow* window_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
};

} // namespace tessaly::notifier
