// Renders the dialog "同步到日历服务器" with an account filled in and the result of a sync, to a
// PNG for the README. Runs in the environment it is given: point HOME and the XDG variables at a
// scratch folder first.
#include <QApplication>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>

#include <cstdio>

#include "CalendarSyncForm.h"
#include "QtUserDialogs.h"
#include "Settings.h"
#include "TDM1.h"
#include "guisupport/DesktopPalettes.h"
#include "guisupport/GuiFont.h"
#include "platform/Launch.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "sync/CalendarAccount.h"

using namespace tessaly;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_calendarsync OUT.png\n");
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
    const std::string url = "https://dav.example.com/zhang/birthdays/";
    sync::SaveCalendarAccount(settings.registry,
                              {url, "zhang",
                               "2026-12-14 09:30 同步成功：新增 120 个，更新 3 个，"
                               "删除 10 个，未变 257 个"});
    sync::KeepCalendarPassword(secrets, url, "zhang", "password");
    // The dialog reads the database only when a sync starts.
    store::TDM1 dm(settings, dialogs, *launcher);
    TCalendarSyncForm form(settings, dm, secrets, dialogs);
    form.SyncProgress->setRange(0, 390);
    form.SyncProgress->setValue(390);
    form.show();
    QTimer::singleShot(200, &form, [&] {
        const bool saved = form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
