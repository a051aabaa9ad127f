// Renders the date controls to PNG files in the folder given (scripts/screenshot): the picker
// in both calendars, the open month calendar and the year view with a few marked days.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

#include "GuiFont.h"
#include "TQMVDatePicker.h"
#include "TQMVMonthCalendar.h"
#include "Translations.h"
#include "lunacore.h"

using namespace tessaly::datectl;

namespace {

double Day(int y, int m, int d) {
    return static_cast<double>(EncodeDate(y, m, d));
}

bool Save(const QPixmap& picture, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (picture.save(path)) return true;
    qWarning("cannot write %s", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tessaly::LoadChineseTranslations(app);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    app.setFont(tessaly::SongFont(14));

    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* gregorian = new TQMVDatePicker(&form);
    auto* lunar = new TQMVDatePicker(&form);
    lunar->SetShowMode(smLunar);
    for (TQMVDatePicker* picker : {gregorian, lunar}) {
        picker->SetDate(Day(2023, 3, 22));
        layout->addWidget(picker);
    }
    form.resize(240, 90);
    form.show();
    form.activateWindow();
    lunar->setFocus();
    QApplication::processEvents();
    bool ok = Save(form.grab(), folder, "datepicker.png");

    gregorian->setFocus();
    gregorian->DropDown();
    gregorian->Calendar()->SetToday(static_cast<std::int64_t>(Day(2023, 3, 8)));
    QApplication::processEvents();
    ok = Save(gregorian->Calendar()->grab(), folder, "monthcalendar.png") && ok;
    return ok ? 0 : 1;
}
