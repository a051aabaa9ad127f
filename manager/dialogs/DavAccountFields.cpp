/*
 * Builds the address, user and password fields that the server dialogs share. It also keeps a
 * typed password in the keyring and tells the user when the keyring refuses it.
 */
#include "DavAccountFields.h"

#include <QFormLayout>
#include <QLineEdit>

#include "UserDialogs.h"
#include "sync/CalendarAccount.h"

namespace tessaly {

DavAccountFields BuildDavAccountFields(QWidget* parent, const QString& urlCaption,
                                       const QString& example) {
    DavAccountFields f{};
    f.url = new QLineEdit(parent);
    f.url->setObjectName("UrlEdit");
    f.url->setPlaceholderText(example);
    f.url->setMinimumWidth(380);
    f.user = new QLineEdit(parent);
    f.user->setObjectName("UserEdit");
    f.password = new QLineEdit(parent);
    f.password->setObjectName("PasswordEdit");
    f.password->setEchoMode(QLineEdit::Password);
    // The form layout gets no parent here; the caller adds it to its own layout, which then owns
    // it.
    f.form = new QFormLayout;
    f.form->addRow(urlCaption, f.url);
    f.form->addRow(QStringLiteral("用户名："), f.user);
    f.form->addRow(QStringLiteral("密码："), f.password);
    return f;
}

void KeepServerPassword(platform::SecretStore& secrets, UserDialogs& dialogs,
                        const std::string& url, const std::string& user,
                        const std::string& password, const std::string& nextTime) {
    // A refused password is only reported and nothing is returned, so the caller carries on with
    // its work.
    if (!sync::KeepCalendarPassword(secrets, url, user, password))
        dialogs.ShowMessage("密码未能保存到密钥环（没有可用的密钥环，或密钥环已锁定），" +
                            nextTime + "需要再输入密码。");
}

} // namespace tessaly
