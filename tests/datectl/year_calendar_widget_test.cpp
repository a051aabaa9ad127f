// The year view: the day hook, the weekday colours, the year buttons and the animations.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <map>
#include <vector>

#include "DateRange.h"
#include "TXCalendar.h"
#include "guisupport/DesktopPalettes.h"
#include "lunacore.h"

using namespace tessaly::datectl;

namespace {

// Days are doubles here because the control's hooks pass days as doubles; one year's day count is
// the difference of two 1 January values.
double Day(int y, int m, int d) {
    return static_cast<double>(EncodeDate(y, m, d));
}

// Shows the control at 836 by 600 unless told otherwise, and waits up to five seconds for it to be
// exposed and for any running animation to end, so each test starts from a settled layout.
struct View {
    TXCalendar calendar;
    explicit View(QSize size = {836, 600}) {
        calendar.resize(size);
        calendar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&calendar));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar.Animating(); }, 5000));
    }
};

TEST(YearCalendarWidget, EveryDayOfBothYearsGetsOneHookCall) {
    View view;
    std::map<double, int> calls;
    // The map counts calls per day, so a day drawn twice shows as a count above one and a missed
    // day as a missing key.
    view.calendar.OnYearDrawDayEvent = [&](TXCalendar&, QPainter& canvas, const QRect&, double d) {
        ++calls[d];
        // What the hook changes does not leak into the next cell.
        canvas.setPen(Qt::red);
        canvas.setBrush(Qt::green);
    };
    QPixmap surface(view.calendar.size());
    QPainter painter(&surface);
    // Small boxes, so both years lie inside the control.
    const int year = view.calendar.ViewCurrentYear();
    view.calendar.DrawFrame(painter, {200, 95}, year, 5);
    const auto days = [](int y) {
        return static_cast<std::size_t>(Day(y + 1, 1, 1) - Day(y, 1, 1));
    };
    // Both years are drawn: for 2023 that is 365 + 366 = 731 distinct days.
    EXPECT_EQ(calls.size(), days(year) + days(year + 1));
    EXPECT_EQ(calls.begin()->first, Day(year, 1, 1));
    // The last key is 31 December of the following year, one day before 1 January two years on.
    EXPECT_EQ(calls.rbegin()->first, Day(year + 2, 1, 1) - 1);
    for (const auto& [day, count] : calls)
        EXPECT_EQ(count, 1) << day;
}

// Sundays are tinted red and Saturdays blue over the palette's field colour, light or dark.
TEST(YearCalendarWidget, WeekendColours) {
    // A colour counts as tinted only when one channel beats both others by more than 10, so the
    // neutral field colour of the light and the dark palette reads as None.
    enum class Tint { None, Red, Blue };
    const auto tint = [](const QColor& c) {
        if (c.red() > c.green() + 10 && c.red() > c.blue() + 10) return Tint::Red;
        if (c.blue() > c.red() + 10 && c.blue() > c.green() + 10) return Tint::Blue;
        return Tint::None;
    };
    const struct {
        int year, month;
        int column;
        Tint tint;
    } cases[] = {
        {2023, 10, 0, Tint::Red}, // the 1st is a Sunday: first column
        {2024, 6, 6, Tint::Blue}, // the 1st is a Saturday: last column
        {2024, 6, 0, Tint::Red},  // and the 2nd opens the next row
        {2024, 6, 3, Tint::None},
    };
    // Each palette gets a fresh control, so nothing from the other palette's painting remains.
    for (const QPalette& palette : {tessaly::AdwaitaPalette(), tessaly::AdwaitaDarkPalette()}) {
        View view;
        view.calendar.setPalette(palette);
        // The hook is cleared so that only the control's own painting fills the cells.
        view.calendar.OnYearDrawDayEvent = nullptr;
        QImage image(view.calendar.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        const BoxSize box = view.calendar.Layout().Box();
        const auto boxes = YearLayout::MonthBoxes(box, YearLayout::Margin, YearLayout::Margin);
        for (const auto& c : cases) {
            SCOPED_TRACE(palette.color(QPalette::Base).name().toStdString());
            view.calendar.DrawFrame(painter, box, c.year, YearLayout::Margin);
            const auto cells =
                YearLayout::DayCells(boxes[std::size_t(c.month - 1)], c.year, c.month);
            // The test picks cells by index: for June 2024 the 2nd is index 1 (column 0) and the
            // 5th is index 4 (column 3), because the 1st is a Saturday in column 6; every other
            // case uses the 1st.
            const int index = c.month == 6 && c.column == 0   ? 1
                              : c.month == 6 && c.column == 3 ? 4
                                                              : 0;
            const DayCell& cell = cells[std::size_t(index)];
            EXPECT_EQ(cell.column, c.column);
            // The cell's centre is sampled so that the day number drawn inside is less likely to
            // change the pixel.
            const QPoint centre((cell.rect.left + cell.rect.right) / 2,
                                (cell.rect.top + cell.rect.bottom) / 2);
            const QColor shown = image.pixelColor(centre);
            EXPECT_EQ(tint(shown), c.tint) << c.year << "-" << c.month;
            if (c.tint == Tint::None) {
                // A weekday cell must show the palette's Base colour exactly, not just an untinted
                // grey.
                EXPECT_EQ(shown, palette.color(QPalette::Base));
            }
        }
    }
}

// A press on a year button sets Pressed, the release on the same button turns the year and starts
// the animation, and hover is tracked before any press.
TEST(YearCalendarWidget, YearButtons) {
    View view;
    const int year = view.calendar.ViewCurrentYear();
    const YearLayout layout = view.calendar.Layout();
    // The previous-year button lies at the top of the strip, so y = 10 falls inside it.
    const QPoint previous(layout.PreviousYearButton().left + 10, 10);
    const QPoint next(layout.NextYearButton().left + 10, layout.NextYearButton().top + 10);

    QTest::mouseMove(&view.calendar, next);
    EXPECT_EQ(view.calendar.HoverTarget(), htNextYear);
    EXPECT_FALSE(view.calendar.Pressed());
    QTest::mousePress(&view.calendar, Qt::LeftButton, {}, next);
    EXPECT_TRUE(view.calendar.Pressed());
    QTest::mouseRelease(&view.calendar, Qt::LeftButton, {}, next);
    EXPECT_FALSE(view.calendar.Pressed());
    EXPECT_EQ(view.calendar.ViewCurrentYear(), year + 1);
    EXPECT_TRUE(view.calendar.Animating());

    // Pressed on one button, released elsewhere: no change.
    QTest::mouseMove(&view.calendar, previous);
    QTest::mousePress(&view.calendar, Qt::LeftButton, {}, previous);
    QTest::mouseRelease(&view.calendar, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(view.calendar.ViewCurrentYear(), year + 1);
    // Two full clicks on the previous button take the year from year + 1 back to year - 1.
    QTest::mouseMove(&view.calendar, previous);
    QTest::mousePress(&view.calendar, Qt::LeftButton, {}, previous);
    QTest::mouseRelease(&view.calendar, Qt::LeftButton, {}, previous);
    QTest::mousePress(&view.calendar, Qt::LeftButton, {}, previous);
    QTest::mouseRelease(&view.calendar, Qt::LeftButton, {}, previous);
    EXPECT_EQ(view.calendar.ViewCurrentYear(), year - 1);
    // The right button does not turn the year.
    QTest::mousePress(&view.calendar, Qt::RightButton, {}, previous);
    QTest::mouseRelease(&view.calendar, Qt::RightButton, {}, previous);
    EXPECT_EQ(view.calendar.ViewCurrentYear(), year - 1);
}

// The hook fires only when the day under the pointer changes: a move inside the same cell adds
// nothing, and because the caption has no day, returning from it to the 10th calls the hook again.
TEST(YearCalendarWidget, DayHoverHook) {
    View view;
    std::vector<double> seen;
    view.calendar.OnDaysMouseMoveEvent = [&](TXCalendar&, int, int, double d) {
        seen.push_back(d);
    };
    const int year = view.calendar.ViewCurrentYear();
    const auto boxes = YearLayout::MonthBoxes(view.calendar.Layout().Box(), YearLayout::Margin,
                                              YearLayout::Margin);
    // Box 2 is March, since the boxes run January to December.
    const auto cells = YearLayout::DayCells(boxes[2], year, 3);
    const auto centre = [](const DayCell& c) {
        return QPoint((c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2);
    };
    QTest::mouseMove(&view.calendar, centre(cells[0]));
    QTest::mouseMove(&view.calendar, centre(cells[0]) + QPoint(1, 1)); // the same cell
    QTest::mouseMove(&view.calendar, centre(cells[9]));
    QTest::mouseMove(&view.calendar, QPoint(boxes[2].left + 3, boxes[2].top + 3)); // caption
    QTest::mouseMove(&view.calendar, centre(cells[9]));
    EXPECT_EQ(seen, (std::vector<double>{Day(year, 3, 1), Day(year, 3, 10), Day(year, 3, 10)}));
    // Hit targets over a month box are the month's number, so 3 means the pointer is over March.
    EXPECT_EQ(view.calendar.HoverTarget(), 3);
}

// Growing the control from 436 by 300 to 836 by 600 animates, so 1 January's cell is drawn at
// widths that never shrink and end at the width the final layout gives.
TEST(YearCalendarWidget, ResizeGrowsTheBoxesOverFrames) {
    View view({436, 300});
    std::vector<int> widths;
    const int year = view.calendar.ViewCurrentYear();
    view.calendar.OnYearDrawDayEvent = [&](TXCalendar&, QPainter&, const QRect& r, double d) {
        if (d == Day(year, 1, 1)) widths.push_back(r.width());
    };
    view.calendar.resize(836, 600);
    EXPECT_TRUE(view.calendar.Animating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.calendar.Animating(); }, 5000));
    // Pending paints run after the animation stops, so the last recorded width is the final one.
    QApplication::processEvents();
    ASSERT_GE(widths.size(), 2u);
    for (std::size_t i = 1; i < widths.size(); ++i)
        EXPECT_GE(widths[i], widths[i - 1]);
    const auto boxes = YearLayout::MonthBoxes(view.calendar.Layout().Box(), YearLayout::Margin,
                                              YearLayout::Margin);
    EXPECT_EQ(widths.back(), YearLayout::DayCells(boxes[0], year, 1)[0].rect.Width());
    EXPECT_LT(widths.front(), widths.back());
}

} // namespace
