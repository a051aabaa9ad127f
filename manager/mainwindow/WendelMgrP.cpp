// WendelMgrP: the manager's start-up, from the single-instance guard to the message loop.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "ApplicationTitle.h"
#include "Companions.h"
#include "KeeperDaemon.h"
#include "MainF.h"
#include "QtUserDialogs.h"
#include "Settings.h"
#include "SettingsKeeping.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "TDM1.h"
#include "Takeover.h"
#include "guisupport/GuiFont.h"
#include "guisupport/Translations.h"
#include "platform/FileType.h"
#include "platform/Launch.h"
#include "platform/MessagePort.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "platform/VersionText.h"

using namespace tessaly;

namespace {

constexpr char kDaemonMissing[] =
    "注意：RolarkDaemonP.exe已经被其他程序删除！这会导致生日无法提醒，请重新安装程序！"
    "如果是病毒软件误删请使用恢复功能并设定信任Tessaly所有程序！";

// The record file handed to a running manager: the first argument that names an existing file
// (read before the toolkit takes its own options, whose values name none), as an absolute path.
std::string RecordFileArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(argv[i], ec))
            return std::filesystem::absolute(argv[i], ec).string();
    }
    return {};
}

int Run(int argc, char** argv) {
    std::unique_ptr<platform::NamedMutex> instance;
    const auto guard = platform::NamedMutex::Create("rlkmgr", instance);
    if (guard == platform::NamedMutex::Outcome::AlreadyExists) {
        // A record file opened while the manager runs goes to the running window.
        const std::string file = RecordFileArgument(argc, argv);
        if (!file.empty()) platform::PostToClass(kMainWindowClass, kImportFileMessage + file);
        return 0;
    }

    QApplication app(argc, argv);
    LoadChineseTranslations(app);
    QApplication::setFont(SongFont(15));
    // The package installs the icon into the desktop's theme; a build folder has none.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tessaly")));
    QtUserDialogs dialogs;
    if (!MayRunManager(guard, dialogs)) return 1;

    const std::string programFolder = platform::GetProgramFolder();
    std::error_code folderError;
    std::filesystem::current_path(programFolder, folderError);
    if (folderError)
        std::fprintf(stderr, "%s: %s\n", programFolder.c_str(), folderError.message().c_str());
    if (!std::filesystem::exists(programFolder + "RolarkDaemonP"))
        dialogs.ShowMessage(kDaemonMissing, ApplicationTitle);

    std::unique_ptr<TAppSettings> settings;
    std::unique_ptr<store::TDM1> dm;
    SystemCompanions companions(dialogs);
    std::unique_ptr<platform::SecretStore> secrets = platform::OpenKeyringSecretStore();
    std::optional<int> earlyExit; // a folder that cannot be made was told (1); a cancelled or
                                  // failed open ends without a word more (0)
    if (!RunStartStep(dialogs, [&] {
            settings = std::make_unique<TAppSettings>(kSettingsKey, *companions.registry, *secrets);
            settings->Load();
            if (const std::string notice = settings->DamageNotice(); !notice.empty())
                dialogs.ShowMessage(notice, ApplicationTitle);
            if (!PrepareDataFolder(*settings, programFolder, dialogs)) {
                earlyExit = 1;
                return;
            }
            if (settings->FirstRun)
                store::TakeOverOldData(*settings, *companions.registry, dialogs);
            dm = std::make_unique<store::TDM1>(*settings, dialogs, *companions.launcher);
            store::KeepOpensInSettings(*dm);
            if (!OpenDatabaseAtStart(*settings, *dm, dialogs)) earlyExit = 0;
        }))
        return 1;
    if (earlyExit) return *earlyExit;
    if (const auto damage = companions.registry->TakeHiveDamage())
        dialogs.ShowMessage(HiveDamageMessage(*damage), ApplicationTitle);

    std::unique_ptr<TMainF> window;
    if (!RunStartStep(dialogs, [&] {
            window = std::make_unique<TMainF>(
                *settings, *dm, dialogs,
                platform::GetFileVersionText(platform::GetModuleFilePath()));
        }))
        return 1;
    TMainF& mainWindow = *window;
    dialogs.setParent(&mainWindow);
    mainWindow.show();
    // The first argument (the toolkit has taken its own options) is a record file to import,
    // offered once the window is up.
    if (QApplication::arguments().size() > 1) {
        const QString recordFile = QFileInfo(QApplication::arguments().at(1)).absoluteFilePath();
        QTimer::singleShot(0, &mainWindow,
                           [&mainWindow, recordFile] { mainWindow.ConfirmImportFile(recordFile); });
    }
    // Record files open in this program from the file manager. Checked at every start; the
    // desktop's tools run only when the registration changed, and its failures are not reported.
    platform::RegisterFileType("ntd", "*.ntd", ApplicationTitle + "生日记录",
                               "\"" + platform::GetModuleFilePath() + "\" \"%1\"");

    if (settings->AutoStartup &&
        !CheckAutostartValue(*companions.registry, programFolder, CompanionProgram::Daemon))
        SetAutostart(true, companions.context);

    // Real-time reminders from the first start on: the daemon and the reminder program it keeps.
    // The starts are not checked: a missing daemon file was reported above.
    if (settings->autodaemon) StartReminders(programFolder, *companions.launcher);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    return Run(argc, argv);
}
