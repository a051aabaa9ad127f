// Renders the main window on its calendar tab over sample birthdays to a PNG, for the README.
// Runs in the environment it is given: point HOME and the XDG variables at a scratch folder first.
#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "CalendarTab.h"
#include "MainF.h"
#include "RenderMachine.h"
#include "TXCalendar.h"
#include "guisupport/DesktopPalettes.h"
#include "guisupport/GuiFont.h"
#include "platform/Paths.h"
#include "platform/VersionText.h"

using namespace tessaly;

namespace {

struct Sample {
    const char* name;
    int year, month, day;
    bool gregorian;
};

// Gregorian and lunar birthdays spread over the year, a lunar leap month among them.
constexpr Sample kSamples[] = {
    {"张伟", 1990, 3, 12, true},  {"李娜", 1987, -6, 18, false}, {"王芳", 2024, 8, 8, true},
    {"刘洋", 1978, 11, 5, false}, {"陈静", 1995, 12, 24, true},  {"赵磊", 1969, 1, 1, false},
    {"孙丽", 1982, 5, 20, true},  {"周杰", 1979, 1, 18, true},   {"吴敏", 1993, 8, 15, false},
    {"郑强", 1960, 9, 9, false},  {"冯雪", 2001, 10, 1, true},   {"何平", 1975, 4, 28, true},
    {"高洁", 1988, 2, 14, true},  {"林涛", 1991, 7, 7, false},   {"马云飞", 1985, 6, 30, true},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_calendartab OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    tessaly::UsePaletteFromEnvironment(app);
    QApplication::setFont(SongFont(15));
    RenderMachine machine;
    store::TDM1& dm = *machine.dm;
    if (!dm.LoadDB(store::DatabaseKey(""), "", store::TDM1::ListLoad::Skip)) return 1;
    for (const Sample& s : kSamples)
        if (!machine.AddSample(SampleRecord(s.name, s.year, s.month, s.day, s.gregorian))) return 1;
    if (!dm.LoadDB(store::DatabaseKey(""), "")) return 1;
    TMainF window(machine.settings, dm, machine.dialogs,
                  platform::GetFileVersionText(platform::GetModuleFilePath()));
    window.resize(900, 640);
    window.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    auto* tab = window.findChild<CalendarTab*>("CalendarTab");
    if (!tab) return 1;
    window.show();
    // Grabs once the marks are in and the year view has grown to its size.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (tab->Computing() || tab->MarksYear() == 0 || tab->Calendar()->Animating()) return;
        poll.stop();
        const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
        QApplication::exit(saved ? 0 : 1);
    });
    poll.start(50);
    return QApplication::exec();
}
