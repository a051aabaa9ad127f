// Renders the new-birthday dialog, filled in as a user would, to a PNG for the README.
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

#include "NewBthDayF.h"
#include "QtUserDialogs.h"
#include "TQMVDatePicker.h"
#include "guisupport/DesktopPalettes.h"
#include "guisupport/GuiFont.h"
#include "lunar_helpers.h"

using namespace tessaly;

int main(int argc, char** argv) {
    // Exactly one argument is taken, the output path; anything else prints the usage and exits
    // with 2, which keeps it apart from 1 for a failed save.
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_newbthday OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    tessaly::UsePaletteFromEnvironment(app);
    QApplication::setFont(SongFont(15));
    QtUserDialogs dialogs;
    TNewBthDayF dialog(dialogs);
    // The fields are reached by their object names, so a widget renamed in the dialog must be
    // renamed here as well.
    dialog.findChild<QLineEdit*>("Edit1a")->setText(QStringLiteral("李娜"));
    dialog.findChild<QRadioButton*>("RadioButton2")->setChecked(true);
    // The picker is switched to its lunar display and is then given a date that LunarToDate
    // converts from lunar 1987, month 6, day 18.
    dialog.findChild<datectl::TQMVDatePicker*>("QMVDatePicker1")->SetShowMode(datectl::smLunar);
    dialog.findChild<datectl::TQMVDatePicker*>("QMVDatePicker1")
        ->SetDate(LunarToDate(1987, 6, 18, 1));
    dialog.findChild<QLineEdit*>("Edit2")->setText(QStringLiteral("13912345678"));
    dialog.findChild<QLineEdit*>("Edit3")->setText(QStringLiteral("VIP0102"));
    dialog.findChild<QLineEdit*>("Edit4")->setText(QStringLiteral("50"));
    dialog.findChild<QPlainTextEdit*>("Memo1")->setPlainText(QStringLiteral("记得提前订蛋糕"));
    dialog.show();
    // The grab waits 200 ms inside the event loop so that the shown dialog has been painted; the
    // exit code is 0 when the PNG was written and 1 otherwise.
    QTimer::singleShot(200, &dialog, [&] {
        const bool saved = dialog.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
        QApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
