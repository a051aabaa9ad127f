// The fields of a CalDAV or CardDAV account as the server dialogs show them: the collection's
// address, the user name and the password, with the object names the checks find, and the
// password kept in the keyring when a dialog starts its work.
#pragma once

#include <QString>

#include <string>

class QFormLayout;
class QLineEdit;
class QWidget;

namespace tessaly {

class UserDialogs;
namespace platform {
class SecretStore;
}

struct DavAccountFields {
    QLineEdit* url;      // "UrlEdit"
    QLineEdit* user;     // "UserEdit"
    QLineEdit* password; // "PasswordEdit"
    QFormLayout* form;   // the three captioned rows
};

// `urlCaption` captions the address ("日历地址："), `example` shows an address of that kind.
DavAccountFields BuildDavAccountFields(QWidget* parent, const QString& urlCaption,
                                       const QString& example);

// Keeps the password for that address and user in the keyring; when the keyring does not take it,
// says so: the password must be typed again `nextTime` ("下次同步时").
void KeepServerPassword(platform::SecretStore& secrets, UserDialogs& dialogs,
                        const std::string& url, const std::string& user,
                        const std::string& password, const std::string& nextTime);

} // namespace tessaly
