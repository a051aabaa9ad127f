// The contrast of what a widget painted in a rectangle of its grabbed picture.
#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <map>

#include "PaletteColors.h"

namespace tessaly::test {

// The most frequent colour of `area`: the ground that text is painted on.
inline QColor GroundColour(const QImage& picture, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    if (counts.empty()) return {};
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                  })->first);
}

// The contrast between the ground of `area` and the colour that stands out most from it: the
// ink of text painted there, whatever the antialiasing between.
inline double PaintedContrast(const QImage& picture, const QRect& area) {
    const QColor ground = GroundColour(picture, area);
    const QRect inside = area.intersected(picture.rect());
    double best = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, datectl::ContrastRatio(ground, picture.pixelColor(x, y)));
    return best;
}

} // namespace tessaly::test
