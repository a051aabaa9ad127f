// The drop-down month calendar read under a light and a dark desktop palette: the day numbers
// of plain days, of lunar month starts (red) and of the selected day stand out from their cells.
#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#include "PaintedContrast.h"
#include "QtUserDialogs.h"
#include "TQMVDatePicker.h"
#include "TQMVMonthCalendar.h"
#include "guisupport/DesktopPalettes.h"
#include "lunacore.h"

using namespace tessaly::datectl;

namespace {

TEST(PaletteColors, ContrastRatioFollowsTheGuidelines) {
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {{Qt::black, Qt::white, 21.0},
                 {Qt::white, Qt::black, 21.0},
                 {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
                 {QColor(0x3E, 0x9E, 0xFF), QColor(0x3E, 0x9E, 0xFF), 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
}

TEST(PaletteColors, ReadableOnPicksTheTextOrFieldColourThatStandsOut) {
    const QPalette dark = tessaly::AdwaitaDarkPalette();
    EXPECT_EQ(ReadableOn(QColor(240, 240, 240), dark), dark.color(QPalette::Base));
    EXPECT_EQ(ReadableOn(QColor(20, 20, 60), dark), dark.color(QPalette::Text));
    EXPECT_TRUE(IsDark(dark));
    EXPECT_FALSE(IsDark(tessaly::AdwaitaPalette()));
}

TEST(MonthCalendarWidget, DayNumbersReadUnderLightAndDarkPalettes) {
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"light", tessaly::AdwaitaPalette()}, {"dark", tessaly::AdwaitaDarkPalette()}};
    // October 2023: the 10th is selected; the ninth lunar month begins on the 15th.
    const auto day = [](int d) { return static_cast<std::int64_t>(EncodeDate(2023, 10, d)); };
    const struct {
        const char* what;
        std::int64_t day;
        bool MonthCell::*flag; // what the cell is, checked so that the case stays what it says
    } cells[] = {{"plain", day(11), &MonthCell::inMonth},
                 {"lunar month start", day(15), &MonthCell::lunarMonthStart},
                 {"selected", day(10), &MonthCell::selected}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        QWidget window;
        window.setPalette(p.palette);
        tessaly::QtUserDialogs dialogs(&window);
        auto* picker = new TQMVDatePicker(dialogs, &window);
        (new QVBoxLayout(&window))->addWidget(picker);
        window.show();
        picker->setFocus();
        picker->SetDate(static_cast<double>(day(10)));
        picker->DropDown();
        TQMVMonthCalendar* calendar = picker->Calendar();
        ASSERT_TRUE(calendar->isVisible());
        const QImage picture = calendar->grab().toImage();
        const auto shown = calendar->Model().Cells();
        const int line = calendar->fontMetrics().height();
        for (const auto& c : cells) {
            SCOPED_TRACE(c.what);
            const auto at = std::find_if(shown.begin(), shown.end(),
                                         [&](const MonthCell& cell) { return cell.day == c.day; });
            ASSERT_NE(at, shown.end());
            const int index = int(at - shown.begin());
            ASSERT_TRUE((*at).*c.flag);
            const QRect box = calendar->CellRect(index / 7, index % 7);
            const QRect number(box.left() + 4, box.top() + 2, box.width() - 8, line);
            EXPECT_GE(tessaly::test::PaintedContrast(picture, number), 4.5);
            // The calendar, a window of its own, paints with the picker's palette.
            if (c.flag == &MonthCell::inMonth) {
                EXPECT_EQ(tessaly::test::GroundColour(picture, number),
                          p.palette.color(QPalette::Base));
            }
        }
        picker->CloseUp(false);
    }
}

} // namespace
