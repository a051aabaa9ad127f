// Opens the options dialog over the user's settings and database as the manager does, on a real
// display, for the end-to-end check; ends when the dialog closes (0 after OK, 1 after Cancel).
#include <QApplication>

#include "Companions.h"
#include "OptionsForm.h"
#include "QtUserDialogs.h"
#include "Settings.h"
#include "StartUp.h"
#include "TDM1.h"
#include "guisupport/GuiFont.h"
#include "guisupport/Translations.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"

using namespace tessaly;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LoadChineseTranslations(app);
    QApplication::setFont(SongFont(15));
    QtUserDialogs dialogs;
    SystemCompanions companions(dialogs);
    std::unique_ptr<platform::SecretStore> secrets = platform::OpenKeyringSecretStore();
    TAppSettings settings(kSettingsKey, *companions.registry, *secrets);
    settings.Load();
    const std::string programFolder = platform::GetProgramFolder();
    if (!PrepareDataFolder(settings, programFolder, dialogs)) return 2;
    store::TDM1 dm(settings, dialogs, *companions.launcher);
    if (!OpenDatabaseAtStart(settings, dm, dialogs)) return 2;
    TOptionsForm form(settings, dm, companions.context);
    return form.exec() == QDialog::Accepted ? 0 : 1;
}
