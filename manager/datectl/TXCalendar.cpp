/*
 * The year view widget. It lays out the twelve month boxes of a year through YearLayout, computed
 * from the current size, and shows two consecutive years stacked in a clipped area beside the year
 * strip. Every frame is drawn into a device-pixel-sized pixmap and copied in one piece. A timer
 * advances the animation frame: a grow animation interpolates the box size on the first paint and
 * after each resize, and a slide animation scrolls between years after a year button is clicked.
 * Mouse moves update the hover target and report day changes through a hook. A press and release
 * on the same year button change the year within 100 to 9999.
 */
#include "TXCalendar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "DateImages.h"
#include "DateRange.h"
#include "PaletteColors.h"
#include "lunar_helpers.h"

namespace tessaly::datectl {

namespace {

// The cells of Sundays are tinted red and those of Saturdays blue, more strongly on dark fields
// where a faint tint would not show.
const QColor SundayTint(230, 40, 40);
const QColor SaturdayTint(40, 90, 220);

struct YearColors {
    QColor paper, ink, frame, hover, sunday, saturday;

    // Frame lines sit a quarter of the way from the field colour to the text colour. The weekend
    // tints are mixed in at 10 and 18 percent, or 20 and 22 percent on a dark palette.
    explicit YearColors(const QPalette& palette)
        : paper(palette.color(QPalette::Base)), ink(palette.color(QPalette::Text)),
          frame(Mix(paper, ink, 0.25)), hover(palette.color(QPalette::Highlight)),
          sunday(Mix(paper, SundayTint, IsDark(palette) ? 0.2 : 0.1)),
          saturday(Mix(paper, SaturdayTint, IsDark(palette) ? 0.22 : 0.18)) {}
};

QRect ToQRect(const PixelRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

int CurrentYear() {
    return DecodeDay(static_cast<std::int64_t>(TodayDate())).year;
}

} // namespace

// Mouse tracking is on so that hover and the day-move hook work with no button held.
TXCalendar::TXCalendar(QWidget* parent) : QWidget(parent), year_(CurrentYear()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(200, 100);
    timer_.setInterval(FrameInterval);
    connect(&timer_, &QTimer::timeout, this, &TXCalendar::NextFrame);
}

void TXCalendar::Start(Animation animation) {
    animation_ = animation;
    // Frames count from 1, so the first tick already shows the next step.
    frame_ = 1;
    timer_.start();
    update();
}

void TXCalendar::NextFrame() {
    // A slide runs one frame more than SlideFrames; that extra frame (frame_ > SlideFrames) draws
    // the settled year. Reaching the end stops the timer, and the last update paints the still
    // frame.
    const int frames = animation_ == Animation::Grow ? GrowFrames : SlideFrames + 1;
    if (++frame_ > frames) {
        timer_.stop();
        animation_ = Animation::None;
    }
    update();
}

void TXCalendar::resizeEvent(QResizeEvent* event) {
    // The boxes grow or shrink from the size shown so far to the new one.
    const YearLayout old(event->oldSize().width(), event->oldSize().height());
    // The first show reports an invalid old size, and nothing was painted before the first paint,
    // so both cases grow from a zero box.
    growFrom_ = firstPaint_ || event->oldSize().width() <= 0 ? BoxSize{} : old.Box();
    // Before the first paint no grow starts here; paintEvent starts its own.
    if (isVisible() && !firstPaint_) Start(Animation::Grow);
    QWidget::resizeEvent(event);
}

void TXCalendar::paintEvent(QPaintEvent*) {
    const BoxSize box = Layout().Box();
    if (firstPaint_) {
        firstPaint_ = false;
        // The first appearance grows from half the final box size.
        growFrom_ = {box.width / 2, box.height / 2};
        Start(Animation::Grow);
    }
    // The surface is rebuilt whenever the size in device pixels changes; setting the ratio keeps
    // it sharp on high-DPI screens.
    if (surface_.size() != size() * devicePixelRatioF()) {
        surface_ = QPixmap(size() * devicePixelRatioF());
        surface_.setDevicePixelRatio(devicePixelRatioF());
    }
    {
        QPainter painter(&surface_);
        painter.setFont(font());
        switch (animation_) {
        case Animation::Grow: {
            // Linear interpolation: at frame 6 of 12, t = 0.5 and the box is halfway between
            // growFrom_ and its final size.
            const double t = double(frame_) / GrowFrames;
            const BoxSize size =
                frame_ >= GrowFrames
                    ? box
                    : BoxSize{growFrom_.width + (box.width - growFrom_.width) * t,
                              growFrom_.height + (box.height - growFrom_.height) * t};
            DrawFrame(painter, size, year_, YearLayout::Margin);
            break;
        }
        case Animation::SlideDown:
        case Animation::SlideUp: {
            // Example: a height of 300 gives steps of 20 px. At frame 5 of a slide down, the top
            // lies at Margin-300+100 = Margin-200, with the old year, year_+1, below it.
            const int step = height() / SlideFrames;
            if (frame_ > SlideFrames) {
                DrawFrame(painter, box, year_, YearLayout::Margin);
            } else if (animation_ == Animation::SlideDown) {
                // The new year comes in from above, the old one leaves at the bottom.
                DrawFrame(painter, box, year_, YearLayout::Margin - height() + step * frame_);
            } else {
                // The new year comes in from below.
                DrawFrame(painter, box, year_ - 1, YearLayout::Margin - step * frame_);
            }
            break;
        }
        case Animation::None:
            DrawFrame(painter, box, year_, YearLayout::Margin);
            break;
        }
    }
    QPainter(this).drawPixmap(0, 0, surface_);
}

void TXCalendar::DrawFrame(QPainter& painter, BoxSize box, int year, int top) {
    painter.fillRect(QRect(0, 0, width(), height()), palette().color(QPalette::Base));
    // The clip keeps the sliding years out of the strip, and it is lifted before the strip is
    // drawn.
    painter.setClipRect(ToQRect(Layout().MonthArea()));
    DrawYear(painter, box, year, top);
    // The following year is drawn three box heights below, so a slide shows both years in turn.
    DrawYear(painter, box, year + 1, top + static_cast<int>(3 * box.height));
    painter.setClipping(false);
    DrawStrip(painter);
}

void TXCalendar::DrawStrip(QPainter& painter) {
    const YearLayout layout = Layout();
    const QRect strip = ToQRect(layout.Strip());
    const QColor window = palette().color(QPalette::Window);
    const QColor highlight = palette().color(QPalette::Highlight);
    QLinearGradient shade(strip.topLeft(), strip.topRight());
    shade.setColorAt(0, Mix(window, highlight, 0.06));
    shade.setColorAt(1, Mix(window, highlight, 0.16));
    // A left-to-right gradient from 6 to 16 percent of the highlight colour.
    painter.fillRect(strip, shade);
    painter.setPen(YearColors(palette()).frame);
    painter.drawLine(strip.topLeft(), strip.bottomLeft());
    for (int y :
         {strip.top() + YearLayout::SeparatorOffset, strip.bottom() - YearLayout::SeparatorOffset})
        painter.drawLine(strip.left() + 4, y, strip.right() - 4, y);

    painter.setPen(palette().color(QPalette::WindowText));
    const int line = painter.fontMetrics().height();
    // The label is drawn inside save and restore so the bold font does not carry over to the next
    // label.
    const auto label = [&](int centreY, int year, bool bold) {
        QFont font = painter.font();
        font.setBold(bold);
        painter.save();
        painter.setFont(font);
        painter.drawText(QRect(strip.left(), centreY - line / 2, strip.width(), line),
                         Qt::AlignCenter, QString::number(year));
        painter.restore();
    };
    label(strip.center().y(), year_, true);
    label(strip.top() + YearLayout::YearLabelOffset, year_ - 1, false);
    label(strip.bottom() - YearLayout::YearLabelOffset, year_ + 1, false);

    // A button looks hot or pressed only while it is the hover target.
    const auto look = [this](int target) {
        if (hover_ != target) return ButtonLook::Normal;
        return pressed_ ? ButtonLook::Pressed : ButtonLook::MouseOn;
    };
    DrawYearButton(painter, ToQRect(layout.PreviousYearButton()), ArrowDirection::Up,
                   look(htPreviousYear), palette());
    DrawYearButton(painter, ToQRect(layout.NextYearButton()), ArrowDirection::Down,
                   look(htNextYear), palette());
}

void TXCalendar::DrawYear(QPainter& painter, BoxSize box, int year, int top) {
    static const char* const Names[] = {"一", "二", "三", "四", "五",   "六",
                                        "七", "八", "九", "十", "十一", "十二"};
    const auto boxes = YearLayout::MonthBoxes(box, YearLayout::Margin, top);
    // Years outside 100 to 9999 leave their area blank, for example the year below 9999.
    if (year < 100 || year > 9999) return;
    const QRect visible(0, 0, width(), height());
    const YearColors colors(palette());
    for (int month = 1; month <= 12; ++month) {
        const QRect frame = ToQRect(boxes[std::size_t(month - 1)]);
        // Boxes outside the control are not drawn, and their days get no hook call.
        if (!frame.intersects(visible) || frame.width() < 16 || frame.height() < 16) continue;
        // The hover outline marks only the current year, not the neighbour shown during a slide.
        if (month == hover_ && year == year_) {
            painter.setPen(colors.hover);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame.adjusted(-1, -1, 0, 0));
        }
        painter.setPen(colors.frame);
        painter.setBrush(colors.paper);
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        for (const DayCell& cell :
             YearLayout::DayCells(boxes[std::size_t(month - 1)], year, month)) {
            const QRect r = ToQRect(cell.rect);
            painter.setPen(colors.frame);
            // Column 0 gets the Sunday tint and column 6 the Saturday tint.
            painter.setBrush(cell.column == 0   ? colors.sunday
                             : cell.column == 6 ? colors.saturday
                                                : colors.paper);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            if (OnYearDrawDayEvent) {
                painter.save();
                OnYearDrawDayEvent(*this, painter, r, static_cast<double>(cell.day));
                painter.restore();
            }
        }
        painter.setPen(colors.ink);
        // The month name goes on last, over the day cells, in the top sixth of the box.
        painter.drawText(frame.left() + 2, frame.top() + 2, frame.width() - 4,
                         frame.height() / 6 + 2, Qt::AlignLeft | Qt::AlignTop,
                         QString::fromUtf8(Names[month - 1]) + "月");
    }
}

void TXCalendar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const YearLayout layout = Layout();
    const int target = layout.HitTarget(pos.x(), pos.y());
    const std::optional<std::int64_t> day = layout.DayAt(pos.x(), pos.y(), year_);
    // The hook fires only when the pointer reaches a different day; leaving the days clears
    // lastDay_ without a call.
    if (day != lastDay_) {
        lastDay_ = day;
        if (day && OnDaysMouseMoveEvent)
            OnDaysMouseMoveEvent(*this, pos.x(), pos.y(), static_cast<double>(*day));
    }
    if (target != hover_) {
        hover_ = target;
        update();
    }
}

void TXCalendar::leaveEvent(QEvent* event) {
    // Clearing the day makes re-entering the same cell report it again.
    lastDay_.reset();
    if (hover_ != htNone) {
        hover_ = htNone;
        update();
    }
    QWidget::leaveEvent(event);
}

void TXCalendar::mousePressEvent(QMouseEvent* event) {
    // The target under the press counts, even when no move came before it.
    mouseMoveEvent(event);
    pressTarget_ = hover_;
    if (lastDay_ && event->button() == Qt::LeftButton && OnDaysClickEvent)
        OnDaysClickEvent(*this, static_cast<double>(*lastDay_));
    if (hover_ == htPreviousYear || hover_ == htNextYear) {
        const bool left = event->button() == Qt::LeftButton;
        // Only a left press marks a year button pressed; a press with another button clears the
        // mark.
        if (left != pressed_) {
            pressed_ = left;
            update();
        }
    }
}

void TXCalendar::mouseReleaseEvent(QMouseEvent* event) {
    // The hover target follows the pointer even while a button is held.
    mouseMoveEvent(event);
    const bool wasPressed = pressed_;
    pressed_ = false;
    // The year changes only when the press was a left press on a year button and the release lands
    // on that same button.
    if (hover_ == htNone || !wasPressed) {
        if (wasPressed) update();
        return;
    }
    update();
    if (hover_ != pressTarget_) return;
    // The bounds are checked before the step, so the year stays within 100 to 9999. Going back
    // slides down, bringing the earlier year in from above.
    if (hover_ == htPreviousYear && year_ > 100) {
        --year_;
        Start(Animation::SlideDown);
    } else if (hover_ == htNextYear && year_ < 9999) {
        ++year_;
        Start(Animation::SlideUp);
    }
}

} // namespace tessaly::datectl
