/*
 * Draws the date controls' small pictures from the size of the given box. Each function saves the
 * painter, turns on antialiasing and restores the painter at the end, so pen, brush and hints
 * never leak into the caller's painting. The month arrows and the year buttons share the Triangle
 * helper.
 */
#include "DateImages.h"

#include "PaletteColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>
#include <QRect>

namespace tessaly::datectl {

namespace {

const QColor TodayRed(220, 40, 40);

// The tip lies in the middle of the side the direction names, and the base runs along the opposite
// side. For Left, the tip is at the middle of r's left edge and the base is the whole right edge.
QPolygonF Triangle(const QRectF& r, ArrowDirection direction) {
    switch (direction) {
    case ArrowDirection::Left:
        return QPolygonF({QPointF(r.left(), r.center().y()), r.topRight(), r.bottomRight()});
    case ArrowDirection::Right:
        return QPolygonF({QPointF(r.right(), r.center().y()), r.topLeft(), r.bottomLeft()});
    case ArrowDirection::Up:
        return QPolygonF({QPointF(r.center().x(), r.top()), r.bottomLeft(), r.bottomRight()});
    case ArrowDirection::Down:
        return QPolygonF({QPointF(r.center().x(), r.bottom()), r.topLeft(), r.topRight()});
    }
    return {};
}

} // namespace

void DrawMonthArrow(QPainter& painter, const QRect& box, ArrowDirection direction, bool held,
                    const QColor& color, const QColor& band) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The triangle keeps the middle 40% of the width and half of the height, so a 20 x 16 box
    // gives an 8 x 8 triangle.
    const QRectF r = QRectF(box).adjusted(box.width() * 0.3, box.height() * 0.25,
                                          -box.width() * 0.3, -box.height() * 0.25);
    if (held) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(box).adjusted(1, 1, -1, -1));
        painter.setBrush(band);
        // The arrow is shifted one pixel right and down so the held arrow looks pressed in.
        painter.drawPolygon(Triangle(r.translated(1, 1), direction));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(Triangle(r, direction));
    }
    painter.restore();
}

void DrawTodayRing(QPainter& painter, const QRect& cell, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by the pen width, so the 1.5-wide stroke stays inside the cell.
    painter.drawRoundedRect(QRectF(cell).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    painter.restore();
}

void DrawTodaySheet(QPainter& painter, const QRect& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet = QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(TodayRed, 1.2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(sheet, 2, 2);
    painter.setBrush(TodayRed);
    // The top third of the sheet is filled red over the white page.
    painter.drawRect(QRectF(sheet.left(), sheet.top(), sheet.width(), sheet.height() / 3));
    painter.restore();
}

void DrawYearButton(QPainter& painter, const QRect& box, ArrowDirection direction, ButtonLook look,
                    const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(box).adjusted(2.5, 2.5, -2.5, -2.5);
    const QColor button = palette.color(QPalette::Button);
    const QColor highlight = palette.color(QPalette::Highlight);
    // Pressed and mouse-on faces blend Button with Highlight through Mix, at 0.5 and 0.2; a normal
    // face uses the plain Button colour.
    const QColor fill = look == ButtonLook::Pressed   ? Mix(button, highlight, 0.5)
                        : look == ButtonLook::MouseOn ? Mix(button, highlight, 0.2)
                                                      : button;
    painter.setPen(QPen(look == ButtonLook::Normal ? palette.color(QPalette::Mid) : highlight, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(face, 3, 3);
    const QPointF shift = look == ButtonLook::Pressed ? QPointF(1, 1) : QPointF(0, 0);
    // The 12 x 8 arrow is centred on the face and moves by the same one pixel as a pressed face.
    const QRectF arrow =
        QRectF(face.center().x() - 6, face.center().y() - 4, 12, 8).translated(shift);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::ButtonText));
    painter.drawPolygon(Triangle(arrow, direction));
    painter.restore();
}

} // namespace tessaly::datectl
