#include "Notifier.h"

#include "DesktopNotification.h"
#include "ErrorText.h"
#include "KeeperDaemon.h"
#include "ManagerWindow.h"
#include "PasswordDlg.h"
#include "ReminderTexts.h"
#include "ReminderWindow.h"
#include "SqlCipher.h"
#include "guisupport/MidnightTimer.h"
#include "guisupport/QtText.h"
#include "lunar_helpers.h"
#include "platform/ClockWatch.h"
#include "platform/MessagePort.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

namespace tessaly::notifier {

namespace {

constexpr int kSixHoursMs = 6 * 60 * 60 * 1000;
constexpr char kCheckMessage[] = "msg";

} // namespace

Notifier::Notifier(std::unique_ptr<platform::MessagePort> port, std::int64_t fixedToday,
                   QObject* parent)
    : QObject(parent), port_(std::move(port)), fixedToday_(fixedToday),
      shown_(notifier::SilenceFilePath()) {
    portNotifier_ = new QSocketNotifier(port_->fd(), QSocketNotifier::Read, this);
    connect(portNotifier_, &QSocketNotifier::activated, this, &Notifier::ReceiveMessages);

    clock_ = platform::ClockWatch::Create();
    if (clock_) {
        clockNotifier_ = new QSocketNotifier(clock_->fd(), QSocketNotifier::Read, this);
        connect(clockNotifier_, &QSocketNotifier::activated, this, [this] {
            if (clock_->TakeJump()) Check(false);
        });
    }
    midnight_ = new MidnightTimer(this);
    connect(midnight_, &MidnightTimer::DayChanged, this, [this] { Check(false); });
    everySixHours_ = new QTimer(this);
    everySixHours_->setTimerType(Qt::VeryCoarseTimer);
    connect(everySixHours_, &QTimer::timeout, this, [this] { Check(false); });
    everySixHours_->start(kSixHoursMs);

    registry_ = platform::OpenSystemRegistry();
    // A resident program has no one to answer a keyring prompt at log-on.
    secrets_ = platform::OpenKeyringSecretStore(platform::KeyringPrompts::Never);

    notification_ = new DesktopNotification(this);
    window_ = new ReminderWindow([this](const std::string& typed) { return typed == Password(); });
    connect(notification_, &DesktopNotification::activated, this, &Notifier::ShowWindow);
    connect(notification_, &DesktopNotification::failed, this, &Notifier::ShowWindow);
    connect(window_, &ReminderWindow::startManager, this, &Notifier::StartManager);
    connect(window_, &ReminderWindow::silenceToday, this, [this] {
        if (!shown_.SilenceDay(Today()))
            Log("cannot keep the silenced day in " + notifier::SilenceFilePath());
    });
    connect(notification_, &DesktopNotification::managerAsked, this, &Notifier::StartManager);
    connect(window_, &ReminderWindow::checkNow, this, [this] { Check(true); });
    connect(window_, &ReminderWindow::quit, qApp, &QCoreApplication::quit);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        ShowTray();
    } else {
        // No tray (GNOME without an extension): the notification and the window offer its menu.
        notification_->OfferManager(true);
        window_->OfferTrayActions();
    }
}

Notifier::~Notifier() {
    delete window_;
}

std::int64_t Notifier::Today() const {
    return fixedToday_ != 0 ? fixedToday_ : static_cast<std::int64_t>(TodayDate());
}

void Notifier::Log(const std::string& line) {
    std::fprintf(stderr, "WendelNtyP: %s\n", line.c_str());
}

void Notifier::ReceiveMessages() {
    // Other messages (a broadcast "RLKNotify" that ends the keeper daemon) are not for us.
    for (const std::string& message : port_->Receive()) {
        if (message == kCheckMessage) Check(true);
        if (message == kNotifierQuitMessage) QCoreApplication::quit();
    }
}

void Notifier::Check(bool userAsked) {
    midnight_->Arm();
    const std::int64_t today = Today();
    notifier::Disclosure disclosure = notifier::Disclosure::Nothing;
    notifier::DueBirthdays due;
    try {
        settings_ =
            notifier::ReadCheckSettings(*registry_, *secrets_, platform::GetProgramFolder());
        if (!settings_.hiveDamage.empty()) Log(settings_.hiveDamage);
        disclosure = notifier::DisclosureFor(settings_);
        if (disclosure == notifier::Disclosure::Nothing) return;
        due = notifier::FindDueBirthdays(settings_.dbPath, Password(), settings_.notifyDays, today);
        lastError_.clear();
        needPassword_ = false;
        toldPassword_ = false;
    } catch (const std::exception& e) {
        const auto* sql = dynamic_cast<const store::SqlError*>(&e);
        if (sql && sql->IsWrongPassword()) {
            NeedPassword(userAsked);
            return;
        }
        // One line for each new failure; the next check tries again.
        const std::string error = settings_.dbPath + ": " + store::DescribeError(e);
        if (error != lastError_) Log(error);
        lastError_ = error;
        return;
    }
    const bool locked = disclosure == notifier::Disclosure::CountOnly;
    const auto shown = shown_.Select(due, today, userAsked);
    // A check with nothing new leaves the window as the user sees it.
    if (shown.total == 0 && !userAsked) return;
    // The window lists the soonest birthdays due and their total; the notification tells what is
    // new.
    window_->SetBirthdays(due, settings_.notifyDays, locked, settings_.delayShowNotify);
    if (shown.total == 0) {
        ShowWindow(); // the user asked: "nobody" is an answer too
        return;
    }
    const notifier::NotificationText text = notifier::NotificationFor(shown, disclosure);
    notification_->Show(
        qs(text.summary), qs(text.body),
        // DelayShowNotify: the notification goes when the window would close by itself.
        settings_.delayShowNotify ? ReminderWindow::kAutoCloseMs : -1);
}

void Notifier::ShowWindow() {
    if (needPassword_) {
        AskPassword();
        return;
    }
    window_->Present();
}

const std::string& Notifier::Password() const {
    return typedPassword_.empty() ? settings_.password : typedPassword_;
}

void Notifier::NeedPassword(bool userAsked) {
    needPassword_ = true;
    // A password typed earlier no longer opens the file (it was changed): the stored one is
    // tried again by the next check.
    typedPassword_.clear();
    if (userAsked) {
        // Asked after this check returns: the start's first check runs before the event loop.
        QTimer::singleShot(0, this, &Notifier::AskPassword);
        return;
    }
    if (toldPassword_) return;
    toldPassword_ = true;
    // No notification service: `failed` asks at once.
    notification_->Show(QStringLiteral("生日提醒需要数据库密码"),
                        QStringLiteral("生日数据库有密码保护，但没有找到保存的密码"
                                       "（没有可用的密钥环）。输入密码后才能提醒生日。"),
                        -1, QStringLiteral("输入密码"));
}

bool Notifier::PasswordOpens(const std::string& password) const {
    try {
        // Opening is the question: no birthday needs to be kept.
        notifier::FindDueBirthdays(settings_.dbPath, password, 0, Today(), 0);
    } catch (const store::SqlError& e) {
        return !e.IsWrongPassword();
    } catch (const std::exception&) {
        // Not a question of the password: the check that follows reports it.
    }
    return true;
}

void Notifier::AskPassword() {
    if (askingPassword_ || !needPassword_) return;
    askingPassword_ = true;
    QString label = QStringLiteral("生日提醒需要数据库密码，请输入密码：");
    for (;;) {
        TPasswordDlg prompt;
        prompt.Label1->setText(label);
        if (prompt.exec() != QDialog::Accepted) break;
        const std::string typed = prompt.Password->text().toStdString();
        prompt.Password->clear();
        if (PasswordOpens(typed)) {
            // Kept for this run only: the keyring is the place that keeps it for good.
            typedPassword_ = typed;
            needPassword_ = false;
            break;
        }
        label = QStringLiteral("密码似乎不对，请重新输入数据库密码：");
    }
    askingPassword_ = false;
    if (!needPassword_) Check(true);
}

void Notifier::StartManager() {
    if (!notifier::OpenManager(platform::GetProgramFolder())) Log("cannot start WendelMgrP");
}

void Notifier::ShowTray() {
    tray_ = new QSystemTrayIcon(QIcon::fromTheme("x-office-calendar"), this);
    tray_->setToolTip(QStringLiteral("生日提醒"));
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("查看生日提醒"), this, &Notifier::ShowWindow);
    menu->addAction(QStringLiteral("立即检查"), this, [this] { Check(true); });
    menu->addAction(QStringLiteral("打开生日管理"), this, &Notifier::StartManager);
    menu->addSeparator();
    menu->addAction(QStringLiteral("退出"), qApp, &QCoreApplication::quit);
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger) ShowWindow();
    });
    tray_->show();
}

} // namespace tessaly::notifier
