// The year view: the twelve months of one year as small grids and a strip on the right with
// the year and two buttons to the previous and next year. The owner paints every day through
// a hook. Drawing goes to an off-screen surface copied to the screen in one piece; the growing
// and sliding animations run on a timer, so input is never blocked.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "YearLayout.h"

namespace tessaly::datectl {

class TXCalendar : public QWidget {
    Q_OBJECT
public:
    // Called for every day cell after its background is drawn; the painter's state is
    // restored afterwards. The date is a date value.
    using TYearDrawDayEvent =
        std::function<void(TXCalendar& sender, QPainter& canvas, const QRect& rect, double date)>;
    // Called when the pointer moves onto another day cell.
    using TDaysMouseMoveEvent = std::function<void(TXCalendar& sender, int x, int y, double date)>;
    // Called when a day cell is clicked with the left button.
    using TDaysClickEvent = std::function<void(TXCalendar& sender, double date)>;

    static constexpr int GrowFrames = 12;
    static constexpr int SlideFrames = 15;
    static constexpr int FrameInterval = 16; // milliseconds: 60 frames a second

    explicit TXCalendar(QWidget* parent = nullptr);

    int ViewCurrentYear() const { return year_; }
    TYearDrawDayEvent OnYearDrawDayEvent;
    TDaysMouseMoveEvent OnDaysMouseMoveEvent;
    TDaysClickEvent OnDaysClickEvent;

    int HoverTarget() const { return hover_; }
    bool Pressed() const { return pressed_; }
    bool Animating() const { return timer_.isActive(); }
    YearLayout Layout() const { return YearLayout(width(), height()); }

    // Draws one frame into `painter` (the whole control): the strip and the years at `top`
    // with month boxes of the given size. Public for the benchmark.
    void DrawFrame(QPainter& painter, BoxSize box, int year, int top);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class Animation { None, Grow, SlideDown, SlideUp };
    void DrawStrip(QPainter& painter);
    void DrawYear(QPainter& painter, BoxSize box, int year, int top);
    void Start(Animation animation);
    void NextFrame();

    int year_;
    int hover_ = htNone;
    int pressTarget_ = htNone;
    bool pressed_ = false;
    std::optional<std::int64_t> lastDay_;
    bool firstPaint_ = true;
    BoxSize growFrom_;
    Animation animation_ = Animation::None;
    int frame_ = 0;
    QTimer timer_;
    QPixmap surface_;
};

} // namespace tessaly::datectl
