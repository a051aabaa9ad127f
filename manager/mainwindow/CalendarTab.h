// The calendar tab "月历视图": the year view, each day of the shown year that carries a birthday
// marked. A worker thread computes the marks of the shown year when the tab is painted after the
// year or the records changed; the tab repaints as the marks progress and once they are done.
#pragma once

#include <QThread>
#include <QWidget>

#include <atomic>
#include <functional>

#include "BirthdayMarks.h"
#include "Settings.h"

class QPainter;

namespace tessaly {

class CalendarMarksWorker;
class UserDialogs;
namespace datectl {
class TXCalendar;
}

class CalendarTab : public QWidget {
    Q_OBJECT
public:
    // `file` gives the database file and password as they are at the time of a computation.
    CalendarTab(std::function<DatabaseOpenParams()> file, UserDialogs& dialogs,
                QWidget* parent = nullptr);
    ~CalendarTab() override;

    datectl::TXCalendar* Calendar() const { return XCalendar1; }

    // The records changed: the next paint asks for new marks.
    void InvalidateMarks();
    // The database is about to close for maintenance: a computation under way stops and has
    // closed its connection when this returns, and none starts until ResumeMarks.
    void HoldMarks();
    // The database is open again: the marks are computed anew.
    void ResumeMarks();
    bool MarksHeld() const { return held_; }

    // The marks shown, the year they belong to (0 before the first arrive) and whether a
    // computation is under way.
    const datectl::DayMarks& Marks() const { return marks_; }
    int MarksYear() const { return shownYear_; }
    bool Computing() const { return pending_ != 0; }
    // Whose birthdays fall on the marked day last clicked, as its tool tip shows them; empty
    // after a click on a day without marks.
    const QString& DayNames() const { return dayNames_; }

signals:
    // The marks of the newest request are complete and a repaint is on its way.
    void MarksComputed();

private:
    void DrawCalendarDay(datectl::TXCalendar& sender, QPainter& canvas, const QRect& rect,
                         double date);
    void ShowDayNames(double date);
    void RequestMarks();
    void MarksProgressed(int request, int year, const datectl::DayMarks& marks);
    void MarksFinished(int request, int year, const datectl::DayMarks& marks);
    void MarksFailed(int request, const QString& message);
    void Show(int year, const datectl::DayMarks& marks);

    datectl::TXCalendar* XCalendar1;
    std::function<DatabaseOpenParams()> file_;
    UserDialogs& dialogs_;

    int marksYear_;           // the year the newest request is for
    bool marksValid_ = false; // a request for marksYear_ stands
    datectl::DayMarks marks_; // the table the paint reads, replaced whole on the main thread
    int shownYear_ = 0;       // the year of marks_
    QString dayNames_;
    std::atomic<int> latest_{0};
    int pending_ = 0;   // the request awaited, 0 when none
    bool held_ = false; // no computation may open the file (HoldMarks)
    QThread thread_;
    CalendarMarksWorker* worker_;
};

} // namespace tessaly
