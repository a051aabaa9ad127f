#include "CalendarTab.h"

#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "CalendarMarksWorker.h"
#include "Connection.h"
#include "DateRange.h"
#include "ListTexts.h"
#include "PaletteColors.h"
#include "TXCalendar.h"
#include "UpcomingBirthdays.h"
#include "UserDialogs.h"
#include "guisupport/QtText.h"

namespace tessaly {

namespace {

// A birthday's cell is blue with a red frame; on dark fields a deeper blue keeps light text
// readable on it.
QColor MarkBrush(const QPalette& palette) {
    return datectl::IsDark(palette) ? QColor(0x1E, 0x6A, 0xC8) : QColor(0x3E, 0x9E, 0xFF);
}

// The day numbers shrink with the window, so that two digits always fit their cell whole.
QFont FittingFont(QFont font, const QRect& box) {
    const QFontMetrics metrics(font);
    const int wide = metrics.horizontalAdvance(QStringLiteral("30"));
    const int tall = metrics.height();
    if (wide <= box.width() && tall <= box.height()) return font;
    const double scale =
        std::min(static_cast<double>(box.width()) / wide, static_cast<double>(box.height()) / tall);
    font.setPixelSize(std::max(6, static_cast<int>(QFontInfo(font).pixelSize() * scale)));
    return font;
}

} // namespace

CalendarTab::CalendarTab(std::function<DatabaseOpenParams()> file, UserDialogs& dialogs,
                         QWidget* parent)
    : QWidget(parent), file_(std::move(file)), dialogs_(dialogs) {
    setObjectName("CalendarTab");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    XCalendar1 = new datectl::TXCalendar(this);
    XCalendar1->setObjectName("XCalendar1");
    layout->addWidget(XCalendar1);
    marksYear_ = XCalendar1->ViewCurrentYear();
    XCalendar1->OnYearDrawDayEvent = [this](datectl::TXCalendar& sender, QPainter& canvas,
                                            const QRect& rect, double date) {
        DrawCalendarDay(sender, canvas, rect, date);
    };
    XCalendar1->OnDaysClickEvent = [this](datectl::TXCalendar&, double date) {
        ShowDayNames(date);
    };

    worker_ = new CalendarMarksWorker(latest_);
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &CalendarMarksWorker::Progressed, this, &CalendarTab::MarksProgressed);
    connect(worker_, &CalendarMarksWorker::Finished, this, &CalendarTab::MarksFinished);
    connect(worker_, &CalendarMarksWorker::Failed, this, &CalendarTab::MarksFailed);
    thread_.start();
}

CalendarTab::~CalendarTab() {
    // A computation under way stops at its next record; queued ones see they are stale.
    latest_.store(-1);
    thread_.quit();
    thread_.wait();
}

void CalendarTab::InvalidateMarks() {
    marksValid_ = false;
    XCalendar1->update();
}

void CalendarTab::HoldMarks() {
    held_ = true;
    pending_ = 0;
    // A number no request carries: the computation under way stops at its next record, and
    // those queued behind it end at their first.
    latest_.store(latest_.load() + 1);
    // Returns once the worker has handled everything queued before it, connections closed.
    QMetaObject::invokeMethod(
        worker_, [] {}, Qt::BlockingQueuedConnection);
}

void CalendarTab::ResumeMarks() {
    held_ = false;
    InvalidateMarks();
}

void CalendarTab::DrawCalendarDay(datectl::TXCalendar& sender, QPainter& canvas, const QRect& rect,
                                  double date) {
    if (sender.ViewCurrentYear() != marksYear_) {
        marksValid_ = false;
        marksYear_ = sender.ViewCurrentYear();
    }
    if (!marksValid_) RequestMarks();

    // During the slide to another year both years are drawn; marks belong to their own year.
    const datectl::YMD day = datectl::DecodeDay(static_cast<std::int64_t>(date));
    const QPalette& palette = sender.palette();
    QColor ink = palette.color(QPalette::Text);
    if (day.year == shownYear_ && marks_.Marked(day.month, day.day)) {
        canvas.setPen(datectl::MarkRed(palette));
        QFont font = canvas.font();
        font.setBold(true);
        canvas.setFont(font);
        canvas.setBrush(MarkBrush(palette));
        ink = datectl::ReadableOn(MarkBrush(palette), palette);
    }
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    canvas.setPen(ink);
    canvas.setFont(FittingFont(canvas.font(), inner));
    canvas.setClipRect(inner, Qt::IntersectClip);
    canvas.drawText(inner, Qt::AlignLeft | Qt::AlignTop, QString::number(day.day));
}

void CalendarTab::ShowDayNames(double date) {
    const auto day = static_cast<std::int64_t>(date);
    const datectl::YMD ymd = datectl::DecodeDay(day);
    dayNames_.clear();
    if (ymd.year == shownYear_ && marks_.Marked(ymd.month, ymd.day)) {
        try {
            const DatabaseOpenParams file = file_();
            store::Connection connection;
            connection.Open(file.path, file.password, store::SqlDatabase::OpenMode::ReadOnly);
            dayNames_ = qs(DayNamesText(
                ymd.month, ymd.day, store::ReadUpcomingBirthdays(connection.Database(), day, 0)));
        } catch (const std::exception& e) {
            dialogs_.ShowInformation("读取生日失败：\r" + std::string(e.what()));
        }
    }
    if (dayNames_.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), dayNames_, XCalendar1);
}

void CalendarTab::RequestMarks() {
    if (held_) return;
    marksValid_ = true;
    // A computation still running for older data stops; this one is queued behind it.
    pending_ = latest_.load() + 1;
    latest_.store(pending_);
    const int request = pending_;
    const int year = marksYear_;
    const DatabaseOpenParams file = file_();
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, request, year, file] { worker->Compute(request, year, file); },
        Qt::QueuedConnection);
}

void CalendarTab::MarksProgressed(int request, int year, const datectl::DayMarks& marks) {
    if (request == pending_) Show(year, marks);
}

void CalendarTab::MarksFinished(int request, int year, const datectl::DayMarks& marks) {
    if (request != pending_) return;
    pending_ = 0;
    Show(year, marks);
    emit MarksComputed();
}

void CalendarTab::MarksFailed(int request, const QString& message) {
    if (request != pending_) return;
    pending_ = 0;
    // The marks shown stay; the next change of the year or of the records tries again.
    dialogs_.ShowInformation("读取生日标记失败：\r" + message.toStdString());
}

void CalendarTab::Show(int year, const datectl::DayMarks& marks) {
    marks_ = marks;
    shownYear_ = year;
    XCalendar1->update();
}

} // namespace tessaly
