// Renders the date controls to PNG files in the folder given (scripts/screenshot): the picker
// in both calendars, the open month calendar and the year view with a few marked days.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

#include "TQMVDatePicker.h"
#include "TQMVMonthCalendar.h"
#include "TXCalendar.h"
#include "UserDialogs.h"
#include "guisupport/DesktopPalettes.h"
#include "guisupport/GuiFont.h"
#include "guisupport/Translations.h"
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

// Nothing is typed into the pictures' pickers, so they have nothing to tell; should one tell
// something all the same, it goes to the error output and every question is cancelled.
class ToErrorOutput final : public tessaly::UserDialogs {
public:
    void ShowInformation(const std::string& text) override { Print(text); }
    void ShowMessage(const std::string& text, const std::optional<std::string>&) override {
        Print(text);
    }
    tessaly::DialogButton Confirm(const std::string& text,
                                  const std::vector<tessaly::DialogButton>&) override {
        Print(text);
        return tessaly::DialogButton::Cancel;
    }
    std::optional<std::string> AskPassword(const std::string& label) override {
        Print(label);
        return std::nullopt;
    }
    std::optional<tessaly::FileChoice> ChooseFile(const tessaly::FileDialogRequest&) override {
        return std::nullopt;
    }

private:
    static void Print(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tessaly::UsePaletteFromEnvironment(app);
    tessaly::LoadChineseTranslations(app);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    app.setFont(tessaly::SongFont(14));

    ToErrorOutput dialogs;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* gregorian = new TQMVDatePicker(dialogs, &form);
    auto* lunar = new TQMVDatePicker(dialogs, &form);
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
    gregorian->CloseUp(false);

    // The year view with day numbers and a few birthdays marked, as the main window draws them.
    TXCalendar year;
    const QSet<double> marked = {
        Day(year.ViewCurrentYear(), 2, 14), Day(year.ViewCurrentYear(), 5, 20),
        Day(year.ViewCurrentYear(), 9, 9), Day(year.ViewCurrentYear(), 12, 24)};
    year.OnYearDrawDayEvent = [&](TXCalendar&, QPainter& canvas, const QRect& cell, double date) {
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(static_cast<std::int64_t>(date), &y, &m, &d);
        if (marked.contains(date))
            canvas.fillRect(cell.adjusted(1, 1, -1, -1), QColor(235, 120, 60));
        canvas.setPen(marked.contains(date) ? QColor(Qt::white)
                                            : year.palette().color(QPalette::Text));
        canvas.drawText(cell, Qt::AlignCenter, QString::number(d));
    };
    year.setFont(tessaly::SongFont(12));
    year.resize(900, 560);
    year.show();
    // The first paint starts the growing animation; the picture shows its end.
    if (!QTest::qWaitForWindowExposed(&year)) qWarning("the year view was not shown");
    year.repaint();
    if (!QTest::qWaitFor([&] { return !year.Animating(); }, 5000))
        qWarning("the year view is still animating");
    ok = Save(year.grab(), folder, "yearcalendar.png") && ok;
    return ok ? 0 : 1;
}
