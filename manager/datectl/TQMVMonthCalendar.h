// The month calendar the date picker drops down: a window that never takes the focus, one
// month of days with their lunar captions, two month arrows, a month menu, the go-to-today
// menu and the "今天:" row. Its state lives in MonthCalendarModel.
#pragma once

#include <QMenu>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "MonthCalendarModel.h"

namespace tessaly::datectl {

class TQMVMonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TQMVMonthCalendar(QWidget* picker);

    std::int64_t Date() const { return model_.Date(); }
    void SetDate(std::int64_t day);
    void SetToday(std::int64_t day);
    const MonthCalendarModel& Model() const { return model_; }

    // A key the picker passes on while the calendar is shown.
    void HandleKey(int key);

    // The layout, in units the font gives.
    int RowHeight() const;     // the title, header and bottom rows
    int GridRowHeight() const; // a day row: the number above its lunar caption
    int ColumnWidth() const;
    QRect CellRect(int row, int column) const;
    QRect GridRect() const;
    QRect BottomRowRect() const;
    QRect MonthTitleRect() const;
    QRect PreviousArrowZone() const;
    QRect NextArrowZone() const;
    int ArrowState() const { return arrow_; }

    QMenu* TodayMenu() const { return todayMenu_; }
    QMenu* MonthMenu() const { return monthMenu_; }

    // Fits the window to the font.
    void UpdateSize();

signals:
    // A day was chosen with the mouse; the picker takes it and closes the calendar.
    void DayChosen();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Track(const QPoint& pos);
    void StopTracking();
    void StepArrow();
    void PaintTitle(QPainter& painter);
    void PaintGrid(QPainter& painter);
    void PaintBottom(QPainter& painter);

    MonthCalendarModel model_;
    int arrow_ = 0; // 0 none, 1 previous month held, 2 next month held
    bool tracking_ = false;
    QRect hoverCell_;
    QTimer* repeat_; // steps the month every 200 ms while an arrow is held
    QMenu* todayMenu_;
    QMenu* monthMenu_;
};

} // namespace tessaly::datectl
