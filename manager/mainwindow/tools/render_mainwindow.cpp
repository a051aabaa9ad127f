// Renders the main window over a few sample records to a PNG, for the README. Runs in the
// environment it is given: point HOME and the XDG variables at a scratch folder first.
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "GuiFont.h"
#include "MainF.h"
#include "QtUserDialogs.h"
#include "Settings.h"
#include "TDM1.h"
#include "Takeover.h"
#include "platform/Launch.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "platform/Paths.h"
#include "platform/VersionText.h"

using namespace tessaly;

namespace {

void AddSample(store::TDM1& dm, const char* name, int y, int m, int d, bool gregorian,
               const char* phone, const char* note = "", const char* card = "",
               const char* points = "") {
    store::TPersonInfoRecord r;
    r.FName = name;
    r.BYear = std::to_string(y);
    r.BMonth = std::to_string(m);
    r.BDay = std::to_string(d);
    r.FGregorian = gregorian;
    r.TelNum1 = phone;
    r.FCaption = note;
    r.cardnum = card;
    r.accountvalue = points;
    dm.InsertPersonRecord(r);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_mainwindow OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setFont(SongFont(15));
    QtUserDialogs dialogs;
    auto registry = platform::OpenSystemRegistry();
    auto launcher = platform::SystemLauncher();
    auto secrets = platform::OpenKeyringSecretStore();
    TAppSettings settings(kSettingsKey, *registry, *secrets);
    settings.Load();
    store::EnsureDataFolder(settings);
    store::TDM1 dm(settings, dialogs, *launcher);
    if (!dm.LoadDB("", "")) return 1;
    if (dm.BtdNtyADOQuery.IsEmpty()) {
        AddSample(dm, "张伟", 1990, 3, 12, true, "13800138000",
                  "大学同学，喜欢喝茶。\r\n2025-3-12 10:30 消费120分", "VIP0086", "120");
        AddSample(dm, "李娜", 1987, -6, 18, false, "13912345678");
        AddSample(dm, "王芳", 2024, 8, 8, true, "");
        AddSample(dm, "刘洋", 1978, 11, 5, false, "13698765432");
        AddSample(dm, "陈静", 1995, 12, 24, true, "15011112222");
        AddSample(dm, "赵磊", 1969, 1, 1, false, "");
        if (!dm.LoadDB("", "")) return 1;
    }
    TMainF window(settings, dm, dialogs, platform::GetFileVersionText(platform::GetModuleFilePath()));
    window.resize(800, 480);
    window.show();
    QTimer::singleShot(200, &window, [&] {
        const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
