// TCalendarSyncForm: "同步到日历服务器..." puts the birthdays into a CalDAV calendar. The user
// gives the calendar's address, the user name and the password (kept in the keyring); the events
// are built from the database on the window's thread, and the upload runs on a worker thread, so
// the window stays alive and shows its progress. The last result is kept in the settings.
#pragma once

#include <QDialog>

#include <memory>
#include <thread>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tessaly {

class TAppSettings;
class UserDialogs;
namespace platform {
class SecretStore;
}
namespace store {
class TDM1;
}

class TCalendarSyncForm : public QDialog {
    Q_OBJECT
public:
    TCalendarSyncForm(TAppSettings& settings, store::TDM1& dm, platform::SecretStore& secrets,
                      UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TCalendarSyncForm() override;

    // True while a sync runs.
    bool Busy() const { return worker_.joinable(); }

    void reject() override;

    QLineEdit* UrlEdit;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QProgressBar* SyncProgress;
    QLabel* ResultLabel;
    QPushButton* SyncButton;  // "同步"
    QPushButton* CloseButton; // "关闭"

signals:
    // The worker's end, delivered on the window's thread.
    void finished(bool ok, const QString& text);

private:
    void StartSync();
    void ShowProgress(int done, int total);
    void Finish(bool ok, const QString& text);

    TAppSettings& settings_;
    store::TDM1& dm_;
    platform::SecretStore& secrets_;
    UserDialogs& dialogs_;
    std::thread worker_;
};

} // namespace tessaly
