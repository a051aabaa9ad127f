/*
 * The drop-down month calendar. It paints a title band with two month arrows, a row of day names,
 * a 6×7 grid of days with their captions and a bottom row with today's text, all sized from the
 * font. The date state lives in MonthCalendarModel; this widget turns keys, mouse input and menu
 * actions into model calls and then repaints. A left press starts tracking: holding an arrow steps
 * the month at once and then on each timer tick. Releasing over a grid cell or the bottom row sets
 * the date and emits DayChosen.
 */
#include "TQMVMonthCalendar.h"
#include "guisupport/QtText.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include "DateImages.h"
#include "PaletteColors.h"

namespace tessaly::datectl {

namespace {

// The interface is Chinese whatever the system's locale.
const QLocale Chinese(QLocale::Chinese, QLocale::China);

} // namespace

TQMVMonthCalendar::TQMVMonthCalendar(QWidget* picker)
    // A tool-tip window: the window manager neither decorates nor activates it.
    : QWidget(picker, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      model_(0, 0), repeat_(new QTimer(this)), todayMenu_(new QMenu(this)),
      monthMenu_(new QMenu(this)) {
    setObjectName("QMVMonthCalendar");
    // Showing the window must not take activation from the picker, which keeps the keyboard and
    // passes keys on through HandleKey.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // paintEvent fills the whole rectangle first, so Qt can skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // With tracking off, mouseMoveEvent arrives only while a button is held, which is the only
    // time Track needs it.
    setMouseTracking(false);

    repeat_->setObjectName("ArrowRepeat");
    repeat_->setInterval(200);
    connect(repeat_, &QTimer::timeout, this, &TQMVMonthCalendar::StepArrow);

    todayMenu_->setObjectName("TodayMenu");
    connect(todayMenu_->addAction("转到今天(&G)"), &QAction::triggered, this, [this] {
        model_.GoToToday();
        update();
    });
    monthMenu_->setObjectName("MonthMenu");
    // Each action carries its month number 1 to 12 and jumps the model straight to that month.
    for (int month = 1; month <= 12; ++month) {
        QAction* action = monthMenu_->addAction(Chinese.monthName(month, QLocale::LongFormat));
        action->setData(month);
        connect(action, &QAction::triggered, this, [this, month] {
            model_.SetMonth(month);
            update();
        });
    }
    // The size depends on the font metrics, so it is set here once and again in changeEvent
    // whenever the font changes.
    UpdateSize();
}

void TQMVMonthCalendar::SetDate(std::int64_t day) {
    model_.SetDate(day);
    update();
}

void TQMVMonthCalendar::SetToday(std::int64_t day) {
    model_.SetToday(day);
    update();
}

int TQMVMonthCalendar::RowHeight() const {
    // Example: a font 16 px high gives rows 23 px high.
    return fontMetrics().height() + 7;
}

int TQMVMonthCalendar::GridRowHeight() const {
    // A grid row holds two text lines, the day number above its caption: a 16 px font gives 38 px.
    return 2 * fontMetrics().height() + 6;
}

int TQMVMonthCalendar::ColumnWidth() const {
    const QString sunday = Chinese.dayName(7, QLocale::ShortFormat);
    // Example: an average width of 7 and a 2-character name give (7+1)*(2*2+4)+2 = 66.
    const int byFormula = (fontMetrics().averageCharWidth() + 1) * (2 * int(sunday.size()) + 4) + 2;
    // The widest caption ("闰十一月") and a day number must fit whatever the font's average.
    const int byCaption = fontMetrics().horizontalAdvance("闰十一月") + 8;
    return std::max(byFormula, byCaption);
}

QRect TQMVMonthCalendar::GridRect() const {
    // The grid sits below three plain rows (the two-row title band and the day-name row), 2 px in
    // from the left, with 7 columns and 6 rows.
    return {2, 3 * RowHeight(), 7 * ColumnWidth(), 6 * GridRowHeight()};
}

QRect TQMVMonthCalendar::CellRect(int row, int column) const {
    const QRect grid = GridRect();
    return {grid.left() + column * ColumnWidth(), grid.top() + row * GridRowHeight(), ColumnWidth(),
            GridRowHeight()};
}

QRect TQMVMonthCalendar::BottomRowRect() const {
    // QRect::bottom() is top+height-1, so the +1 puts the bottom row directly under the last grid
    // row.
    return {0, GridRect().bottom() + 1, width(), RowHeight()};
}

QRect TQMVMonthCalendar::MonthTitleRect() const {
    const int r = RowHeight();
    // Only the left edge sits at the middle: the rectangle is one column wide and half a row down.
    return {width() / 2, r / 2, ColumnWidth(), r};
}

QRect TQMVMonthCalendar::PreviousArrowZone() const {
    const int r = RowHeight();
    // The left end of the title band, half a column wide and inset by 4 px; Track treats it as
    // zone 1.
    return QRect(QPoint(4, 4), QPoint(ColumnWidth() / 2 + 2, 2 * r - 4));
}

QRect TQMVMonthCalendar::NextArrowZone() const {
    const int r = RowHeight();
    return QRect(QPoint(width() - ColumnWidth() / 2 - 2, 4), QPoint(width() - 4, 2 * r - 4));
}

void TQMVMonthCalendar::UpdateSize() {
    // Width adds 2 px of margin on each side of the seven columns; height counts the three top
    // rows plus the bottom row, then the six grid rows.
    setFixedSize(7 * ColumnWidth() + 4, 4 * RowHeight() + 6 * GridRowHeight() + 2);
}

void TQMVMonthCalendar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) UpdateSize();
    QWidget::changeEvent(event);
}

void TQMVMonthCalendar::hideEvent(QHideEvent* event) {
    // Without this, a hidden calendar would keep its repeat timer running and its arrow and hover
    // states.
    StopTracking();
    QWidget::hideEvent(event);
}

void TQMVMonthCalendar::HandleKey(int key) {
    MonthCalendarModel::Move move = MonthCalendarModel::Move::None;
    switch (key) {
    case Qt::Key_Left:
        // Left and Right move by one day, Up and Down by a week; the model reports whether
        // anything moved, and only then is the widget repainted.
        move = model_.MoveBy(-1);
        break;
    case Qt::Key_Right:
        move = model_.MoveBy(1);
        break;
    case Qt::Key_Up:
        move = model_.MoveBy(-7);
        break;
    case Qt::Key_Down:
        move = model_.MoveBy(7);
        break;
    case Qt::Key_Menu: {
        // Grid index of the selected day: for example, index 17 gives row 17/7 = 2 and column 17%7
        // = 3, the cell the menu pops up from.
        const int index = int(model_.Date() - model_.FirstCellDay());
        todayMenu_->popup(mapToGlobal(CellRect(index / 7, index % 7).center()));
        return;
    }
    default:
        return;
    }
    if (move != MonthCalendarModel::Move::None) update();
}

void TQMVMonthCalendar::StepArrow() {
    // Zone 1 steps back one month and zone 2 forward; repainting happens only when the model
    // reports a change.
    if (arrow_ != 0 && model_.StepMonth(arrow_ == 1 ? -1 : 1)) update();
}

void TQMVMonthCalendar::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        todayMenu_->popup(event->globalPosition().toPoint());
        return;
    }
    // A press on the month title opens the menu and does not start tracking, so its release
    // chooses nothing.
    if (event->button() != Qt::LeftButton) return;
    if (MonthTitleRect().contains(pos)) {
        monthMenu_->popup(event->globalPosition().toPoint());
        return;
    }
    tracking_ = true;
    // The press itself is tracked, so pressing on an arrow steps the month before the first timer
    // tick.
    Track(pos);
}

void TQMVMonthCalendar::mouseMoveEvent(QMouseEvent* event) {
    if (tracking_) Track(event->position().toPoint());
}

void TQMVMonthCalendar::Track(const QPoint& pos) {
    // A point in neither arrow zone gives 0, which stops the repeat.
    const int zone = PreviousArrowZone().contains(pos) ? 1 : NextArrowZone().contains(pos) ? 2 : 0;
    if (zone != arrow_) {
        arrow_ = zone;
        if (zone == 0) {
            repeat_->stop();
        } else {
            // Moving from one arrow to the other restarts the timer, so the new direction also
            // waits a full interval after its immediate step.
            repeat_->start();
            StepArrow();
        }
        update();
    }
    QRect cell;
    if (GridRect().contains(pos)) {
        const QPoint offset = pos - GridRect().topLeft();
        // The offset lies inside the grid, so the row is 0 to 5 and the column 0 to 6. Example:
        // offset (150, 80) with 66 px columns and 38 px rows gives row 2, column 2.
        cell = CellRect(offset.y() / GridRowHeight(), offset.x() / ColumnWidth());
    }
    if (cell != hoverCell_) {
        hoverCell_ = cell;
        update();
    }
}

void TQMVMonthCalendar::StopTracking() {
    tracking_ = false;
    repeat_->stop();
    if (arrow_ != 0) {
        arrow_ = 0;
        update();
    }
    // Each reset repaints only when a state actually changed.
    if (!hoverCell_.isNull()) {
        hoverCell_ = QRect();
        update();
    }
}

void TQMVMonthCalendar::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release after a tracked press counts; tracking is stopped before the date
    // changes so the timer cannot step the month afterwards.
    if (!tracking_ || event->button() != Qt::LeftButton) return;
    StopTracking();
    const QPoint pos = event->position().toPoint();
    if (GridRect().contains(pos)) {
        const QPoint offset = pos - GridRect().topLeft();
        // The day chosen is the one under the release, not the one under the press; a release
        // anywhere else, such as on an arrow, only ends tracking.
        model_.SetDate(model_.CellDay(offset.y() / GridRowHeight(), offset.x() / ColumnWidth()));
        emit DayChosen();
    } else if (BottomRowRect().contains(pos)) {
        model_.GoToToday();
        emit DayChosen();
    }
}

void TQMVMonthCalendar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole widget is filled here because of WA_OpaquePaintEvent.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    PaintTitle(painter);
    PaintGrid(painter);
    PaintBottom(painter);
}

void TQMVMonthCalendar::PaintTitle(QPainter& painter) {
    const int r = RowHeight();
    const QColor band = palette().color(QPalette::WindowText);
    const QColor paper = palette().color(QPalette::Base);
    // Reverse colours: the band uses the window text colour and its text the field colour.
    painter.fillRect(QRect(QPoint(1, 1), QPoint(width() - 3, 2 * r)), band);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(paper);
    painter.drawText(QRect(0, 1, width(), 2 * r), Qt::AlignCenter, qs(model_.Title()));
    painter.setFont(font());
    const int arrowSize = r;
    DrawMonthArrow(painter, QRect(6, r / 2, arrowSize, arrowSize), ArrowDirection::Left,
                   arrow_ == 1, paper, band);
    DrawMonthArrow(painter, QRect(width() - 6 - arrowSize, r / 2, arrowSize, arrowSize),
                   ArrowDirection::Right, arrow_ == 2, paper, band);

    // The day names, Sunday first.
    painter.setPen(palette().color(QPalette::Text));
    for (int column = 0; column < 7; ++column) {
        // QLocale numbers weekdays 1 for Monday to 7 for Sunday; column 0 shows Sunday, so it maps
        // to 7 and the other columns keep their own number.
        const int weekday = column == 0 ? 7 : column;
        painter.drawText(QRect(2 + column * ColumnWidth(), 2 * r, ColumnWidth(), r),
                         Qt::AlignCenter, Chinese.dayName(weekday, QLocale::ShortFormat));
    }
    painter.setPen(palette().color(QPalette::Mid));
    // The separator lies in the last pixel row above the grid.
    painter.drawLine(2, 3 * r - 1, width() - 4, 3 * r - 1);
}

void TQMVMonthCalendar::PaintGrid(QPainter& painter) {
    const auto cells = model_.Cells();
    const QColor text = palette().color(QPalette::Text);
    const QColor paper = palette().color(QPalette::Base);
    const QColor other = palette().color(QPalette::Disabled, QPalette::Text);
    const QColor red = MarkRed(palette());
    const int line = fontMetrics().height();
    for (int i = 0; i < int(cells.size()); ++i) {
        const MonthCell& cell = cells[std::size_t(i)];
        const QRect box = CellRect(i / 7, i % 7);
        QColor color = cell.inMonth ? text : other;
        // Lunar month starts are red; outside the shown month they use red mixed toward the field
        // colour with weight 0.45.
        if (cell.lunarMonthStart) color = cell.inMonth ? red : Mix(red, paper, 0.45);
        if (cell.selected) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            // The selected day in reverse, the palette's text colour behind its field colour:
            // as readable as any other day, whatever the palette's selection colours.
            painter.setBrush(text);
            painter.drawRoundedRect(QRectF(box).adjusted(2, 2, -2, -2), 8, 8);
            painter.restore();
            // On the filled selection the text switches to the field colour, which also overrides
            // the red.
            color = paper;
        }
        painter.setPen(color);
        painter.drawText(QRect(box.left(), box.top() + 2, box.width(), line), Qt::AlignCenter,
                         QString::number(cell.dayOfMonth));
        painter.drawText(QRect(box.left(), box.top() + 2 + line, box.width(), line),
                         Qt::AlignCenter, qs(cell.caption));
        // The ring is drawn after the text so it sits on top of it.
        if (cell.today) DrawTodayRing(painter, box, red);
    }
    // The dotted hover outline is drawn after all the cells so that no cell covers it.
    if (!hoverCell_.isNull()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(hoverCell_.adjusted(1, 1, -2, -2));
    }
}

void TQMVMonthCalendar::PaintBottom(QPainter& painter) {
    const QRect row = BottomRowRect();
    const int r = RowHeight();
    // A square icon r-4 pixels on a side, with the bold text starting just to its right.
    DrawTodaySheet(painter, QRect(row.left() + 4, row.top() + 2, r - 4, r - 4));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(r + 6, row.top(), width() - r - 8, r), Qt::AlignVCenter | Qt::AlignLeft,
                     qs(model_.TodayText()));
    painter.setFont(font());
}

} // namespace tessaly::datectl
