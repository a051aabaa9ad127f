// Renders each page of the options dialog to options-1.png .. options-5.png in the folder given,
// for the README. Runs in the environment it is given: point HOME and the XDG variables at a
// scratch folder first.
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "Companions.h"
#include "OptionsForm.h"
#include "QtUserDialogs.h"
#include "Settings.h"
#include "TDM1.h"
#include "Takeover.h"
#include "guisupport/DesktopPalettes.h"
#include "guisupport/GuiFont.h"
#include "platform/Launch.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"

using namespace tessaly;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_options FOLDER\n");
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
    // No message box at opening: the picture shows the dialog alone.
    settings.AutoStartup = false;
    store::EnsureDataFolder(settings);
    store::TDM1 dm(settings, dialogs, *launcher);
    if (!dm.LoadDB(store::DatabaseKey(""), "")) return 1;
    CompanionContext companions{platform::GetProgramFolder(), *registry, *launcher, dialogs};
    TOptionsForm form(settings, dm, companions);
    form.show();
    auto* tabs = form.findChild<QTabWidget*>("pgcTabs");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(200, &form, [&] {
        bool saved = true;
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            saved =
                form.grab().save(folder + QStringLiteral("/options-%1.png").arg(page + 1), "PNG") &&
                saved;
        }
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
