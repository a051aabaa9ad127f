/*
 * Imports birthdays from a CardDAV address book. The constructor fills in the address and user
 * from the settings and a stored password from the keyring. StartImport checks the input, keeps
 * the password and account, disables both buttons and starts a worker thread, which reads the
 * cards and emits read. Through the queued connection, read reaches Merge on the window's thread;
 * Merge joins the worker, restores the controls and runs the vCard import. Busy stays true from
 * the thread's start until Merge joins it, so StartImport and reject do nothing in between.
 */
#include "AddressBookImportForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ContactImport.h"
#include "DavAccountFields.h"
#include "ErrorText.h"
#include "Settings.h"
#include "TDM1.h"
#include "UserDialogs.h"
#include "guisupport/QtText.h"
#include "sync/AddressBookImport.h"
#include "sync/CalendarAccount.h"

namespace tessaly {

TAddressBookImportForm::TAddressBookImportForm(TAppSettings& settings, store::TDM1& dm,
                                               platform::SecretStore& secrets, UserDialogs& dialogs,
                                               std::function<void()> refreshList, QWidget* parent)
    : QDialog(parent), settings_(settings), dm_(dm), secrets_(secrets), dialogs_(dialogs),
      refreshList_(std::move(refreshList)) {
    setObjectName("AddressBookImportForm");
    setWindowTitle(QStringLiteral("从通讯录服务器导入"));
    const DavAccountFields fields =
        BuildDavAccountFields(this, QStringLiteral("通讯录地址："),
                              QStringLiteral("https://dav.example.com/zhang/contacts/"));
    UrlEdit = fields.url;
    UserEdit = fields.user;
    PasswordEdit = fields.password;
    ReadProgress = new QProgressBar(this);
    ReadProgress->setObjectName("ReadProgress");
    // A range of 0 to 1 at 0 shows an empty bar; StartImport switches to 0 to 0, which makes it a
    // busy indicator.
    ReadProgress->setRange(0, 1);
    ReadProgress->setValue(0);
    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName("ResultLabel");
    ResultLabel->setWordWrap(true);
    ResultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ImportButton = new QPushButton(QStringLiteral("导入"), this);
    ImportButton->setObjectName("ImportButton");
    ImportButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("关闭"), this);
    CloseButton->setObjectName("CloseButton");
    // Only ImportButton answers to Enter.
    CloseButton->setAutoDefault(false);

    auto* hint =
        new QLabel(QStringLiteral("读入通讯录中每个联系人的生日（农历生日和闰月也一样），"
                                  "同名的人和导入文件时一样询问。密码保存在系统的密钥环中。"),
                   this);
    hint->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ImportButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields.form);
    layout->addWidget(hint);
    layout->addWidget(ReadProgress);
    layout->addWidget(ResultLabel);
    layout->addLayout(buttons);

    connect(ImportButton, &QPushButton::clicked, this, &TAddressBookImportForm::StartImport);
    connect(CloseButton, &QPushButton::clicked, this, &TAddressBookImportForm::reject);
    connect(this, &TAddressBookImportForm::read, this, &TAddressBookImportForm::Merge,
            Qt::QueuedConnection);
    const sync::AddressBookAccount account = sync::LoadAddressBookAccount(settings_.registry);
    UrlEdit->setText(qs(account.url));
    UserEdit->setText(qs(account.user));
    FillStoredPassword();
    // The password kept for another address and user comes back once both are typed.
    connect(UserEdit, &QLineEdit::editingFinished, this,
            &TAddressBookImportForm::FillStoredPassword);
}

void TAddressBookImportForm::FillStoredPassword() {
    const std::string url = UrlEdit->text().trimmed().toStdString();
    const std::string user = UserEdit->text().trimmed().toStdString();
    // The password is looked up only when both the address and the user are given, and it never
    // replaces a password already typed.
    if (url.empty() || user.empty() || !PasswordEdit->text().isEmpty()) return;
    if (const auto password = sync::StoredCalendarPassword(secrets_, url, user))
        PasswordEdit->setText(qs(*password));
}

TAddressBookImportForm::~TAddressBookImportForm() {
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // first.
    if (worker_.joinable()) worker_.join();
}

void TAddressBookImportForm::reject() {
    // The reading runs to its end (each request has its time limit); the window waits for it.
    if (!Busy()) QDialog::reject();
}

void TAddressBookImportForm::StartImport() {
    if (Busy()) return;
    const std::string url = UrlEdit->text().trimmed().toStdString();
    const std::string user = UserEdit->text().trimmed().toStdString();
    // Unlike the address and user, the password is not trimmed, so leading and trailing spaces
    // count.
    const std::string password = PasswordEdit->text().toStdString();
    if (const auto problem = sync::AddressBookProblem(url, user, password)) {
        dialogs_.ShowMessage(*problem);
        return;
    }
    KeepServerPassword(secrets_, dialogs_, url, user, password, "下次导入时");
    try {
        // If saving the account throws, nothing has started yet and the buttons stay enabled.
        sync::SaveAddressBookAccount(settings_.registry, {url, user});
    } catch (const std::exception& e) {
        dialogs_.ShowMessage(store::DescribeError(e));
        return;
    }
    ImportButton->setEnabled(false);
    CloseButton->setEnabled(false);
    ReadProgress->setRange(0, 0);
    ResultLabel->setText(QStringLiteral("正在读取通讯录..."));
    // The window waits for the worker before it goes, so `this` outlives the thread.
    worker_ = std::thread([this, url, user, password] {
        bool ok = false;
        QString text;
        try {
            sync::DavClient client(url, {user, password, 30, ""});
            text = qs(sync::ReadAddressBook(client));
            ok = true;
        } catch (const std::exception& e) {
            text = qs("导入失败：" + std::string(e.what()));
        }
        // This is the worker's last step, so the join in Merge does not wait long.
        emit read(ok, text);
    });
}

void TAddressBookImportForm::Merge(bool ok, const QString& cardsOrError) {
    // After the join, Busy is false again, so the user can close the window or import again.
    if (worker_.joinable()) worker_.join();
    ReadProgress->setRange(0, 1);
    ReadProgress->setValue(ok ? 1 : 0);
    ImportButton->setEnabled(true);
    CloseButton->setEnabled(true);
    if (!ok) {
        ResultLabel->setText(cardsOrError);
        dialogs_.ShowMessage(cardsOrError.toStdString());
        return;
    }
    try {
        // The cards go through the same vCard import used for files, with its duplicate questions
        // asked through dialogs_.
        const interchange::ImportResult result =
            interchange::ImportVCards(dm_, cardsOrError.toStdString(), dialogs_, refreshList_, {},
                                      interchange::kWindowRecordsPerCommit);
        ResultLabel->setText(
            QStringLiteral("导入完成，一共导入%1个人的生日记录").arg(result.stored));
    } catch (const std::exception& e) {
        // The label is cleared so that no stale text remains after a failed import.
        ResultLabel->clear();
        dialogs_.ShowMessage("导入失败：\r" + store::DescribeError(e));
    }
}

} // namespace tessaly
