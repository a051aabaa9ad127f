// TAddressBookImportForm: "从通讯录服务器导入..." brings the birthdays of a CardDAV address book's
// contacts in. The user gives the address book's address, the user name and the password (kept in
// the keyring as the calendar sync keeps its own; address and user in the settings); the cards are
// read on a worker thread, so the window stays alive, then merged on the window's thread with the
// import's duplicate question and summary, as a vCard file is.
#pragma once

#include <QDialog>

#include <functional>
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

class TAddressBookImportForm : public QDialog {
    Q_OBJECT
public:
    // `refreshList` runs when records were stored, so the list shows them.
    TAddressBookImportForm(TAppSettings& settings, store::TDM1& dm, platform::SecretStore& secrets,
                           UserDialogs& dialogs, std::function<void()> refreshList,
                           QWidget* parent = nullptr);
    ~TAddressBookImportForm() override;

    bool Busy() const { return worker_.joinable(); }
    void reject() override;

    QLineEdit* UrlEdit;
    QLineEdit* UserEdit;
    QLineEdit* PasswordEdit;
    QProgressBar* ReadProgress;
    QLabel* ResultLabel;
    QPushButton* ImportButton; // "导入"
    QPushButton* CloseButton;  // "关闭"

signals:
    // The worker's end, delivered on the window's thread: the cards, or the failure's text.
    void read(bool ok, const QString& cardsOrError);

private:
    void StartImport();
    void Merge(bool ok, const QString& cardsOrError);

    void FillStoredPassword();

    TAppSettings& settings_;
    store::TDM1& dm_;
    platform::SecretStore& secrets_;
    UserDialogs& dialogs_;
    std::function<void()> refreshList_;
    std::thread worker_;
};

} // namespace tessaly
