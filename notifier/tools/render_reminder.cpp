// Renders the reminder window with sample birthdays to a PNG (scripts/screenshot); not installed.
#include "ReminderWindow.h"
#include "guisupport/GuiFont.h"
#include "guisupport/Translations.h"
#include "lunacore.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

using tessaly::notifier::DueBirthday;
using tessaly::notifier::ReminderWindow;

namespace {

DueBirthday Sample(const char* name, bool gregorian, int y, int m, int d, bool leap, int days,
                   int age, const char* phone, const char* note) {
    DueBirthday b;
    b.name = name;
    b.gregorian = gregorian;
    // Each sample's date is a fixed base day plus its daysAway, so the dates agree with the day
    // words whatever day the tool runs.
    b.when = {EncodeDate(2025, 8, 8) + days, y, m, d, leap};
    b.daysAway = days;
    b.age = age;
    b.phone1 = phone;
    b.note = note;
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_reminder OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    tessaly::LoadChineseTranslations(app);
    QApplication::setFont(tessaly::SongFont(15));
    // The callback rejects every password, but the window is filled unlocked, so it is never
    // called.
    ReminderWindow window([](const std::string&) { return false; });
    // A total of 3 matches the three listed, so no "only listed" note appears; notifyDays 7,
    // unlocked, no auto-close.
    window.SetBirthdays({{Sample("张三", true, 2025, 8, 8, false, 0, 36, "13800000000", "老同学"),
                          Sample("李四", false, 2025, 6, 18, true, 3, 38, "021-5555 0101", ""),
                          Sample("王五", true, 2025, 8, 15, false, 7, 60, "", "六十大寿，订蛋糕")},
                         3},
                        7, false, false);
    window.show();
    // grab renders the shown window into a pixmap; the exit status tells whether saving the PNG
    // worked.
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
