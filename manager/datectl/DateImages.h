// The small pictures of the date controls, drawn by code so that they scale with the font:
// the month arrows of the drop-down calendar, the marks of today and the year buttons of the
// year view.
#pragma once

class QPainter;
class QRect;
class QColor;

namespace tessaly::datectl {

enum class ArrowDirection { Left, Right, Up, Down };
enum class ButtonLook { Normal, MouseOn, Pressed };

// A month arrow on the dark title band; a held arrow is drawn sunk in a light disc.
void DrawMonthArrow(QPainter& painter, const QRect& box, ArrowDirection direction, bool held,
                    const QColor& color);
// The ring around today's cell.
void DrawTodayRing(QPainter& painter, const QRect& cell);
// The small calendar sheet before the "今天:" text.
void DrawTodaySheet(QPainter& painter, const QRect& box);
// A year button of the year view's strip.
void DrawYearButton(QPainter& painter, const QRect& box, ArrowDirection direction, ButtonLook look);

} // namespace tessaly::datectl
