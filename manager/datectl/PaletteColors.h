// Colours derived from the widget's palette for the controls we paint ourselves, so that they
// read as well under a dark desktop style as under a light one.
#pragma once

#include <QColor>

class QPalette;

namespace tessaly::datectl {

// The colour `amount` of the way from `from` to `to` (0 gives `from`, 1 gives `to`).
QColor Mix(const QColor& from, const QColor& to, double amount);
// The contrast of two colours as the accessibility guidelines measure it: 1 (none) to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// Whether the palette paints light text on dark fields.
bool IsDark(const QPalette& palette);
// Of the palette's text and field colours, the one that stands out more on `background`.
QColor ReadableOn(const QColor& background, const QPalette& palette);
// The red of lunar month starts and of today's marks, bright enough for the palette's fields.
QColor MarkRed(const QPalette& palette);

} // namespace tessaly::datectl
