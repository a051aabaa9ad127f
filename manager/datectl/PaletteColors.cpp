/*
 * Computes the relative luminance of a colour from its RGB channels and builds contrast, darkness
 * and text-choice helpers on it; IsDark and ReadableOn compare the palette's Base and Text roles.
 */
#include "PaletteColors.h"

#include <QPalette>
#include <cmath>

namespace tessaly::datectl {

namespace {

double Channel(int value) {
    const double c = value / 255.0;
    // Turns an encoded channel into linear light with the sRGB curve, so the luminance weights
    // apply to light and not to encoded values.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * Channel(rgb.red()) + 0.7152 * Channel(rgb.green()) +
           0.0722 * Channel(rgb.blue());
}

} // namespace

QColor Mix(const QColor& from, const QColor& to, double amount) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto blend = [amount](int x, int y) {
        // Each channel is rounded separately: 0 to 255 at 0.5 gives 127.5, rounded to 128.
        return static_cast<int>(std::lround(x + (y - x) * amount));
    };
    return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()));
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The added 0.05 keeps pure black from dividing by zero; white against black gives 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDark(const QPalette& palette) {
    return Luminance(palette.color(QPalette::Base)) < Luminance(palette.color(QPalette::Text));
}

QColor ReadableOn(const QColor& background, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    // A tie goes to the Text colour.
    return ContrastRatio(background, text) >= ContrastRatio(background, base) ? text : base;
}

QColor MarkRed(const QPalette& palette) {
    return IsDark(palette) ? QColor(255, 128, 128) : QColor(220, 0, 0);
}

} // namespace tessaly::datectl
