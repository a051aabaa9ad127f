// Renders the dialog "从通讯录服务器导入" with an address book filled in and the result of an
// import, to a PNG for the manual. Runs in the environment it is given: point HOME and the XDG
// variables at a scratch folder first.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>

#include <cstdio>

#include "AddressBookImportForm.h"
#include "QtUserDialogs.h"
#include "Settings.h"
#include "TDM1.h"
#include "guisupport/DesktopPalettes.h"
#include "guisupport/GuiFont.h"
#include "platform/Launch.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"

using namespace tessaly;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_addressbook OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    tessaly::UsePaletteFromEnvironment(app);
    QApplication::setFont(SongFont(15));
    QtUserDialogs dialogs;
    auto registry = platform::OpenSystemRegistry();
    auto launcher = platform::SystemLauncher();
    platform::MemorySecretStore secrets;
    TAppSettings settings(kSettingsKey, *registry, secrets);
    settings.Load();
    // The dialog reads the database only when an import starts.
    store::TDM1 dm(settings, dialogs, *launcher);
    TAddressBookImportForm form(settings, dm, secrets, dialogs, {});
    form.UrlEdit->setText(QStringLiteral("https://dav.example.com/zhang/contacts/"));
    form.UserEdit->setText(QStringLiteral("zhang"));
    form.PasswordEdit->setText(QStringLiteral("password"));
    form.ReadProgress->setValue(1);
    form.ResultLabel->setText(QStringLiteral("导入完成，一共导入86个人的生日记录"));
    form.show();
    QTimer::singleShot(200, &form, [&] {
        const bool saved = form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
