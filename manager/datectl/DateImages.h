// The small pictures of the date controls, drawn by code so that they scale with the font:
// the month arrows of the drop-down calendar, the marks of today and the year buttons of the
// year view.
#pragma once

class QPainter;
class QRect;
class QColor;
class QPalette;

namespace tessaly::datectl {

enum class ArrowDirection { Left, Right, Up, Down };
enum class ButtonLook { Normal, MouseOn, Pressed };

// A month arrow in `color` on the title band of colour `band`; a held arrow is drawn sunk, in
// the band's colour on a disc of `color`.
void DrawMonthArrow(QPainter& painter, const QRect& box, ArrowDirection direction, bool held,
                    const QColor& color, const QColor& band);
// The ring around today's cell.
void DrawTodayRing(QPainter& painter, const QRect& cell, const QColor& color);
// The small calendar sheet before the "今天:" text: a picture of a white page with a red top,
// the same in every palette.
void DrawTodaySheet(QPainter& painter, const QRect& box);
// A year button of the year view's strip, in the palette's button colours.
void DrawYearButton(QPainter& painter, const QRect& box, ArrowDirection direction, ButtonLook look,
                    const QPalette& palette);

} // namespace tessaly::datectl
