// Light and dark palettes as desktop styles set them, and the contrast of what a widget painted
// in a rectangle of its grabbed picture.
#pragma once

#include <QImage>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <map>

#include "PaletteColors.h"

namespace tessaly::test {

inline QPalette MakePalette(QColor window, QColor windowText, QColor base, QColor alternate,
                            QColor highlight, QColor disabledText) {
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, alternate);
    p.setColor(QPalette::Text, windowText);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, windowText);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Light, window.lighter(130));
    p.setColor(QPalette::Mid, window.darker(130));
    p.setColor(QPalette::Dark, window.darker(170));
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    return p;
}

// Colours of the Adwaita style and of its dark variant.
inline QPalette LightPalette() {
    return MakePalette(QColor(0xf6, 0xf5, 0xf4), QColor(0x2e, 0x34, 0x36), QColor(255, 255, 255),
                       QColor(0xf2, 0xf2, 0xf2), QColor(0x35, 0x84, 0xe4), QColor(0x92, 0x95, 0x95));
}

inline QPalette DarkPalette() {
    return MakePalette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xec), QColor(0x2d, 0x2d, 0x2d),
                       QColor(0x38, 0x38, 0x38), QColor(0x15, 0x53, 0x9e), QColor(0x91, 0x91, 0x90));
}

// The contrast between the ground of `area` (its most frequent colour) and the colour that
// stands out most from it: the ink of text painted there, whatever the antialiasing between.
inline double PaintedContrast(const QImage& picture, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y)];
    if (counts.empty()) return 1;
    const QRgb ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first;
    double best = 1;
    for (const auto& [colour, count] : counts)
        best = std::max(best, datectl::ContrastRatio(QColor(ground), QColor(colour)));
    return best;
}

} // namespace tessaly::test
