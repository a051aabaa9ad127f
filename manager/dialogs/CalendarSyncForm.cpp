/*
 * Uploads the birthdays to a CalDAV calendar from a dialog. The constructor fills the address and
 * user from the saved calendar account, and the password from the keyring. StartSync checks the
 * entries, keeps the password, builds the events from the database and saves the address and user,
 * then starts a worker thread for the upload. The worker reaches the window only through queued
 * calls, so ShowProgress and Finish run on the window's thread. While worker_ is joinable, which
 * lasts until Finish joins it, a second sync is refused and so is closing, by Escape or the title
 * bar.
 */
#include "CalendarSyncForm.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>

#include "DavAccountFields.h"
#include "ErrorText.h"
#include "Settings.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "guisupport/QtText.h"
#include "sync/BirthdaySync.h"
#include "sync/CalendarAccount.h"

namespace tessaly {

namespace {

// Prefixes the text with the local time to the minute, as year-month-day hours:minutes and a
// space, so the saved last result tells when it ran.
QString Stamped(const QString& text) {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm ") + text;
}

} // namespace

TCalendarSyncForm::TCalendarSyncForm(TAppSettings& settings, store::TDM1& dm,
                                     platform::SecretStore& secrets, UserDialogs& dialogs,
                                     QWidget* parent)
    : QDialog(parent), settings_(settings), dm_(dm), secrets_(secrets), dialogs_(dialogs) {
    setObjectName("CalendarSyncForm");
    setWindowTitle(QStringLiteral("同步到日历服务器"));
    const DavAccountFields fields =
        BuildDavAccountFields(this, QStringLiteral("日历地址："),
                              QStringLiteral("https://dav.example.com/zhang/birthdays/"));
    UrlEdit = fields.url;
    UserEdit = fields.user;
    PasswordEdit = fields.password;
    SyncProgress = new QProgressBar(this);
    SyncProgress->setObjectName("SyncProgress");
    SyncProgress->setValue(0);
    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName("ResultLabel");
    ResultLabel->setWordWrap(true);
    ResultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SyncButton = new QPushButton(QStringLiteral("同步"), this);
    SyncButton->setObjectName("SyncButton");
    SyncButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("关闭"), this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setAutoDefault(false);

    auto* hint = new QLabel(
        QStringLiteral("今年起 %1 年的生日放入这个日历；本程序放入的事件随记录更新或删除，"
                       "日历中的其他事件不动。密码保存在系统的密钥环中。")
            .arg(interchange::kDefaultCalendarYears),
        this);
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SyncButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields.form);
    layout->addWidget(hint);
    layout->addWidget(SyncProgress);
    layout->addWidget(new QLabel(QStringLiteral("上次同步："), this));
    layout->addWidget(ResultLabel);
    layout->addLayout(buttons);

    const sync::CalendarAccount account = sync::LoadCalendarAccount(settings_.registry);
    UrlEdit->setText(qs(account.url));
    UserEdit->setText(qs(account.user));
    ResultLabel->setText(account.lastResult.empty() ? QStringLiteral("（还没有同步过）")
                                                    : qs(account.lastResult));
    // The keyring is asked only when both the address and the user are known, because the password
    // is looked up by that pair; otherwise the password field stays empty.
    if (!account.url.empty() && !account.user.empty())
        if (const auto password = sync::StoredCalendarPassword(secrets_, account.url, account.user))
            PasswordEdit->setText(qs(*password));

    connect(SyncButton, &QPushButton::clicked, this, &TCalendarSyncForm::StartSync);
    connect(CloseButton, &QPushButton::clicked, this, &TCalendarSyncForm::reject);
    // Queued because the worker emits from its own thread; Finish must run on the window's thread,
    // where it joins the worker and touches the widgets.
    connect(this, &TCalendarSyncForm::finished, this, &TCalendarSyncForm::Finish,
            Qt::QueuedConnection);
}

TCalendarSyncForm::~TCalendarSyncForm() {
    // An emitted end may not have been handled yet; joining here keeps the thread from outliving
    // the window it captures.
    if (worker_.joinable()) worker_.join();
}

void TCalendarSyncForm::reject() {
    // The upload runs to its end (each request has its time limit); the window waits for it.
    if (!Busy()) QDialog::reject();
}

void TCalendarSyncForm::StartSync() {
    if (Busy()) return;
    const std::string url = UrlEdit->text().trimmed().toStdString();
    const std::string user = UserEdit->text().trimmed().toStdString();
    const std::string password = PasswordEdit->text().toStdString();
    if (const auto problem = sync::AccountProblem(url, user, password)) {
        dialogs_.ShowMessage(*problem);
        return;
    }
    // The password is kept before the events are built, so it stays in the keyring even when
    // building them fails below.
    KeepServerPassword(secrets_, dialogs_, url, user, password, "下次同步时");

    std::vector<sync::SyncEvent> events;
    try {
        // The events are built here on the window's thread, so the worker never reads the
        // database. An error here shows a message and leaves the buttons and progress untouched.
        events = sync::BirthdaySyncEvents(dm_, sync::SyncWindow(settings_.NotifyDays),
                                          std::time(nullptr));
        // The address and user are saved before the upload starts, so they are kept even if it
        // fails. The rest of the account is loaded first so that lastResult is not lost.
        sync::CalendarAccount account = sync::LoadCalendarAccount(settings_.registry);
        account.url = url;
        account.user = user;
        sync::SaveCalendarAccount(settings_.registry, account);
    } catch (const std::exception& e) {
        dialogs_.ShowMessage(store::DescribeError(e));
        return;
    }

    SyncButton->setEnabled(false);
    CloseButton->setEnabled(false);
    SyncProgress->setRange(0, 0); // listing the calendar: no count yet
    ResultLabel->setText(QStringLiteral("正在同步..."));
    // The window waits for the worker before it goes (see the destructor), so `this` outlives
    // the thread; calls queued for it are dropped if it goes before they run.
    worker_ = std::thread([this, url, user, password, events = std::move(events)] {
        bool ok = false;
        QString text;
        try {
            sync::DavClient client(url, {user, password, 30, ""});
            // This is called on the worker thread. It posts each update to the window's thread
            // instead of touching the progress bar, and the counts are narrowed to int for
            // QProgressBar.
            const auto progress = [this](std::size_t done, std::size_t total) {
                QMetaObject::invokeMethod(
                    this,
                    [this, done, total] {
                        ShowProgress(static_cast<int>(done), static_cast<int>(total));
                    },
                    Qt::QueuedConnection);
            };
            const auto counts =
                sync::SyncCalendar(client, events, sync::CalendarStatePath(url, user), progress);
            // ok becomes true only after SyncCalendar returns; any exception leaves it false and
            // turns its message into the failure text.
            ok = true;
            text = qs("同步成功：" + sync::CountsText(counts));
        } catch (const std::exception& e) {
            text = qs("同步失败：" + std::string(e.what()));
        }
        emit finished(ok, text);
    });
}

void TCalendarSyncForm::ShowProgress(int done, int total) {
    // A total of 0 keeps the range at 0..0, which QProgressBar shows as busy rather than as a
    // count.
    SyncProgress->setRange(0, total);
    SyncProgress->setValue(done);
}

void TCalendarSyncForm::Finish(bool ok, const QString& text) {
    // The worker has already emitted, so this join only waits for its lambda to return. After it,
    // Busy is false. The 0..1 range below gives a full bar on success and an empty one on failure.
    if (worker_.joinable()) worker_.join();
    SyncProgress->setRange(0, 1);
    SyncProgress->setValue(ok ? 1 : 0);
    const QString result = Stamped(text);
    ResultLabel->setText(result);
    SyncButton->setEnabled(true);
    CloseButton->setEnabled(true);
    try {
        // The account is loaded again so the address and user saved by StartSync stay beside the
        // new result. A settings error is shown but leaves the on-screen result in place.
        sync::CalendarAccount account = sync::LoadCalendarAccount(settings_.registry);
        account.lastResult = result.toStdString();
        sync::SaveCalendarAccount(settings_.registry, account);
    } catch (const std::exception& e) {
        dialogs_.ShowMessage(store::DescribeError(e));
    }
    // On failure the unstamped text also goes to a message box, besides the label.
    if (!ok) dialogs_.ShowMessage(text.toStdString());
}

} // namespace tessaly
